// The SQLite engine's entry: a directory of database files, each opened
// read-only and defensively, and the connection's calls.
#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "sqlite/engine.h"

namespace korvo::sqlite {

namespace {

// Another program may be writing the file: its commits lock it for a
// moment, which a reader waits out rather than failing at once.
constexpr int kBusyTimeoutMs = 5000;

// A file from anywhere is untrusted: what its schema names (views,
// triggers, defaults) may use only SQLite's innocuous functions and
// tables, no SQL may damage the file, and no extension can be loaded.
void OpenDefensively(sqlite3 *db) {
    const int settings[][2] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
    };
    for (const auto &setting : settings) {
        int now = -1;
        if (sqlite3_db_config(db, setting[0], setting[1], &now) != SQLITE_OK || now != setting[1]) FailWith(db);
    }
    if (sqlite3_busy_timeout(db, kBusyTimeoutMs) != SQLITE_OK) FailWith(db);
}

class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(std::string directory) : directory_(std::move(directory)) {}

    void SelectDatabase(const std::string &name) override {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            Fail("no such database: " + name);
        std::string path = directory_ + "/" + name;
        FileKind kind = CheckDatabaseFile(path);
        if (kind == FileKind::kNoFile) Fail("no such database: " + name);
        if (kind == FileKind::kNotSqlite) Fail("file is not a database: " + name);

        // Read-only, and for a database in WAL mode immutable where that
        // leaves the folder as it was (files.cpp says when).
        sqlite3 *raw = nullptr;
        int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
        std::string target = path;
        if (kind == FileKind::kSqliteWal && ViewAsImmutable(directory_, path)) {
            target = ImmutableUri(path);
            flags |= SQLITE_OPEN_URI;
        }
        int status = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
        Database opened(raw, sqlite3_close_v2);
        if (status != SQLITE_OK) FailWith(raw);
        sqlite3_extended_result_codes(raw, 1);
        OpenDefensively(raw);
        // Reading the schema now makes a damaged file fail here rather than
        // in the first listing.
        Statement probe = Prepare(raw, "SELECT 1 FROM main.sqlite_schema LIMIT 0");
        if (sqlite3_step(probe.get()) != SQLITE_DONE) FailWith(raw);
        database_ = std::move(opened);
    }

    std::unique_ptr<NameStream> ListDatabases() override { return ListDatabaseFiles(directory_); }

    std::unique_ptr<NameStream> ListTables() override {
        if (!database_) FailNoDatabase();
        return ListTablesOf(database_);
    }

    std::unique_ptr<FieldStream> ListFields(const std::string &table) override {
        if (!database_) FailNoDatabase();
        return ListFieldsOf(database_, table);
    }

private:
    std::string directory_;
    Database database_;
};

}  // namespace

std::unique_ptr<Connection> Connect(const Target &server) {
    const SqliteTarget &target = std::get<SqliteTarget>(server);
    GuardSqliteOpens();
    DIR *directory = opendir(target.directory.c_str());
    if (directory == nullptr)
        Fail("cannot open directory " + target.directory + ": " + std::strerror(errno));
    closedir(directory);
    return std::make_unique<SqliteConnection>(target.directory);
}

}  // namespace korvo::sqlite
