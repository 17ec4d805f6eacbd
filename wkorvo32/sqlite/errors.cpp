// SQLite's failures as the texts the caller sees.
#include "sqlite/engine.h"

namespace korvo::sqlite {

void FailWith(sqlite3 *db) { Fail(db != nullptr ? sqlite3_errmsg(db) : "out of memory"); }

void FailNoDatabase() { Fail("No database selected"); }

}  // namespace korvo::sqlite
