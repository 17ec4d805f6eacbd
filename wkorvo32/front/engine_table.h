// The engines the library knows.  Each engine folder describes itself once
// (its name, the server names it claims) and connects through the same
// entry as every other (its engine.h's Connect); the front walks the table
// of them (engine_table.cpp), which the build makes from its one list of
// engines (engines.cmake): adding an engine is its folder and one line
// there.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine_common/connection.h"

namespace korvo {

// What an engine's folder says of itself (its description.cpp, which the
// library holds even where the rest of the engine is a module).
struct EngineDescription {
    const char *name;   // as messages name it: "PostgreSQL"
    // How its server names are written, for the message about a name that
    // no engine claims.
    const char *forms;
    // True, with the target filled in, when the name is one of this
    // engine's.  The names are tried against the engines in table order.
    bool (*claims)(std::string_view name, Target &target);
};

// An engine as the front walks it.
struct Engine {
    const char *folder;  // "postgresql"
    const EngineDescription *description;
    // Built into the library: its entry.  Null for an engine that is a
    // module of its own beside the library (ModuleFile), loaded on its
    // first use.
    std::unique_ptr<Connection> (*connect)(const Target &target);
};

// Every engine, in the order server names are tried.
std::span<const Engine> Engines();

// The module an engine that is not built in is: libwkorvo32_<folder>.so,
// beside the library.  Each exports the same entry, kModuleEntry, a
// Connection *(const Target &) (engine_common/module_entry.cpp).
std::string ModuleFile(const Engine &engine);
inline constexpr char kModuleEntry[] = "korvo_connect";

// Connects through the engine's module, loading it on first use (or, where
// modules are not used, fails saying that the build has no such engine).
std::unique_ptr<Connection> ConnectThroughModule(const Engine &engine, const Target &target);

}  // namespace korvo
