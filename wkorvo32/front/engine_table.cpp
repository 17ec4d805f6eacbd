// The list of engines: one line per engine folder.
#include "front/engine_table.h"

namespace korvo {

extern const EngineDescription kSqliteEngine;
extern const EngineDescription kPostgresqlEngine;
extern const EngineDescription kMariadbEngine;
extern const EngineDescription kOdbcEngine;

namespace {

const EngineDescription *const kEngines[] = {
    &kSqliteEngine,
    &kOdbcEngine,
    &kPostgresqlEngine,
    &kMariadbEngine,
};

}  // namespace

std::span<const EngineDescription *const> Engines() { return kEngines; }

}  // namespace korvo
