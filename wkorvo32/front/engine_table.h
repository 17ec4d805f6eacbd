// The engines the library knows.  Each engine folder describes itself once
// (its name, the server names it claims, how to connect), and the front
// walks the list of them (engine_list.cpp): adding an engine is its
// folder and one line there.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include "engine_common/connection.h"

namespace korvo {

using Target = std::variant<SqliteTarget, NetworkTarget>;

struct EngineDescription {
    const char *name;   // as messages name it: "PostgreSQL"
    // How its server names are written, for the message about a name that
    // no engine claims.
    const char *forms;
    // True, with the target filled in, when the name is one of this
    // engine's.  The names are tried against the engines in list order.
    bool (*claims)(std::string_view name, Target &target);
    // "Port" and "Username" of the profile fill what the name leaves open.
    bool readsProfile;
    // Linked into the library: connects.  Null for an engine that is a
    // module of its own beside the library, loaded on its first use.
    std::unique_ptr<Connection> (*connect)(const Target &target);
    const char *module;       // the module's file name
    const char *moduleEntry;  // Connection *entry(const NetworkTarget &)
};

// Every engine, in the order server names are tried.
std::span<const EngineDescription *const> Engines();

// Connects through the engine's module, loading it on first use (or, where
// modules are not used, fails saying that the build has no such engine).
std::unique_ptr<Connection> ConnectThroughModule(const EngineDescription &engine, const NetworkTarget &target);

}  // namespace korvo
