// The table of engines, made from the build's list of them: engine_list.h
// (written by the build from engines.cmake) holds one line per engine, in
// order, KORVO_BUILT_IN_ENGINE(folder) or KORVO_MODULE_ENGINE(folder).
#include "front/engine_table.h"

namespace korvo {

#define KORVO_BUILT_IN_ENGINE(folder)                          \
    namespace folder {                                         \
    extern const EngineDescription kDescription;               \
    std::unique_ptr<Connection> Connect(const Target &target); \
    }
#define KORVO_MODULE_ENGINE(folder)                \
    namespace folder {                             \
    extern const EngineDescription kDescription;   \
    }
#include "engine_list.h"
#undef KORVO_BUILT_IN_ENGINE
#undef KORVO_MODULE_ENGINE

namespace {

const Engine kEngines[] = {
#define KORVO_BUILT_IN_ENGINE(folder) {#folder, &folder::kDescription, folder::Connect},
#define KORVO_MODULE_ENGINE(folder) {#folder, &folder::kDescription, nullptr},
#include "engine_list.h"
#undef KORVO_BUILT_IN_ENGINE
#undef KORVO_MODULE_ENGINE
};

}  // namespace

std::span<const Engine> Engines() { return kEngines; }

std::string ModuleFile(const Engine &engine) { return std::string("libwkorvo32_") + engine.folder + ".so"; }

}  // namespace korvo
