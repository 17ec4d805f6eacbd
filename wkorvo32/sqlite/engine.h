// The embedded engine's private parts: a "server" is a directory, and each
// SQLite file in it is a database, opened read-only.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "engine_common/connection.h"

namespace korvo::sqlite {

using Database = std::shared_ptr<sqlite3>;

struct StatementCloser {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// connect.cpp: the engine's entry, as every engine's (front/engine_table.h).
std::unique_ptr<Connection> Connect(const Target &target);

// errors.cpp
[[noreturn]] void FailWith(sqlite3 *db);
[[noreturn]] void FailNoDatabase();

// deep_stack.cpp
// Runs the work on a thread with a large stack of its own and passes on
// what it throws.  The views a file may hold for it: a chain of views is
// expanded by recursion, each view one level.
void RunOnDeepStack(const std::function<void()> &work);
size_t MaxExpandedViews();
// view_chain.cpp: the longest chain of views the table's expansion may
// follow (0: the table is no view).
size_t ViewChainLength(sqlite3 *db, const std::string &table);

// files.cpp
enum class FileKind { kNoFile, kNotSqlite, kSqlite, kSqliteWal };
// What is at the path, read through a descriptor that never blocks and
// never follows a final link: a plain SQLite file, another plain file, or
// anything else (nothing, a link, a FIFO, a device, a directory).  A
// database in WAL mode is kSqliteWal.
FileKind CheckDatabaseFile(const std::string &path);
// Whether a database in WAL mode is viewed as immutable, so that viewing
// it leaves its folder as it was: when it has neither a WAL nor a shared
// memory file (no writer has it open, and all of it is in the file), or
// when the folder cannot be written and SQLite could not make the shared
// memory file that reading the WAL needs.
bool ViewAsImmutable(const std::string &directory, const std::string &path);
// The URI that opens the file as immutable.
std::string ImmutableUri(const std::string &path);
// Makes every file SQLite opens pass the same test; at the first connection.
void GuardSqliteOpens();

// listings.cpp
Statement Prepare(sqlite3 *db, const char *sql);
std::unique_ptr<NameStream> ListDatabaseFiles(const std::string &directory);
std::unique_ptr<NameStream> ListTablesOf(const Database &db);
std::unique_ptr<FieldStream> ListFieldsOf(const Database &db, const std::string &table);

// types.cpp
struct DeclaredColumn {
    std::string declaredType;
    bool notNull = false;
    int keyPosition = 0;       // 0, or 1-based position in the primary key
    bool rowidAlias = false;   // the column is the rowid's alias (SQLite's INTEGER PRIMARY KEY)
};
void DescribeColumn(const DeclaredColumn &column, FieldRecord &field);

}  // namespace korvo::sqlite
