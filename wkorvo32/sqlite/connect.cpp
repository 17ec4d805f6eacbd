#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "sqlite/engine.h"

namespace korvo::sqlite {

namespace {

class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(std::string directory) : directory_(std::move(directory)) {}

    void SelectDatabase(const std::string &name) override {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            Fail("no such database: " + name);
        std::string path = directory_ + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) Fail("no such database: " + name);
        if (!IsSqliteFile(path)) Fail("file is not a database: " + name);

        sqlite3 *raw = nullptr;
        int status = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        Database opened(raw, sqlite3_close_v2);
        if (status != SQLITE_OK) FailWith(raw);
        sqlite3_extended_result_codes(raw, 1);
        // Reading the schema now makes a damaged file fail here rather than
        // in the first listing.
        Statement probe = Prepare(raw, "SELECT 1 FROM sqlite_schema LIMIT 0");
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

}  // namespace korvo::sqlite

namespace korvo {

std::unique_ptr<Connection> ConnectSqlite(const SqliteTarget &target) {
    DIR *directory = opendir(target.directory.c_str());
    if (directory == nullptr)
        Fail("cannot open directory " + target.directory + ": " + std::strerror(errno));
    closedir(directory);
    return std::make_unique<sqlite::SqliteConnection>(target.directory);
}

}  // namespace korvo
