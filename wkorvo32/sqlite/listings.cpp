#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "sqlite/engine.h"

namespace korvo::sqlite {

namespace {

#ifdef _WIN32
// The header is compared as bytes, so the file opens in binary mode.
constexpr int kHeaderReadFlags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
#else
constexpr int kHeaderReadFlags = O_RDONLY | O_CLOEXEC;
#endif

const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

struct DirectoryCloser {
    void operator()(DIR *directory) const { closedir(directory); }
};

// Reads the directory entry by entry as the caller fetches.
class DatabaseFiles : public NameStream {
public:
    DatabaseFiles(std::string path, DIR *directory) : path_(std::move(path)), directory_(directory) {}

    bool Next(std::string &name) override {
        while (dirent *entry = readdir(directory_.get())) {
            std::string file = path_ + "/" + entry->d_name;
            struct stat info;
            if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            if (!IsSqliteFile(file)) continue;
            name = entry->d_name;
            return true;
        }
        return false;
    }

private:
    std::string path_;
    std::unique_ptr<DIR, DirectoryCloser> directory_;
};

// sqlite3_step hands over one row at a time; nothing is gathered.
class TableNames : public NameStream {
public:
    TableNames(Database db, Statement statement) : db_(std::move(db)), statement_(std::move(statement)) {}

    bool Next(std::string &name) override {
        int status = sqlite3_step(statement_.get());
        if (status == SQLITE_DONE) return false;
        if (status != SQLITE_ROW) FailWith(db_.get());
        const unsigned char *text = sqlite3_column_text(statement_.get(), 0);
        name.assign(text != nullptr ? reinterpret_cast<const char *>(text) : "",
                    sqlite3_column_bytes(statement_.get(), 0));
        return true;
    }

private:
    Database db_;
    Statement statement_;
};

class TableFields : public FieldStream {
public:
    TableFields(Database db, Statement statement, bool rowidAlias)
        : db_(std::move(db)), statement_(std::move(statement)), rowidAlias_(rowidAlias) {}

    // The first row was stepped to already, to tell an unknown table.
    bool Next(FieldRecord &field) override {
        if (!pending_) {
            int status = sqlite3_step(statement_.get());
            if (status == SQLITE_DONE) return false;
            if (status != SQLITE_ROW) FailWith(db_.get());
        }
        pending_ = false;
        sqlite3_stmt *row = statement_.get();
        field.name = Text(row, 0);
        DeclaredColumn column;
        column.declaredType = Text(row, 1);
        column.notNull = sqlite3_column_int(row, 2) != 0;
        column.keyPosition = sqlite3_column_int(row, 3);
        column.rowidAlias = rowidAlias_;
        DescribeColumn(column, field);
        return true;
    }

private:
    static std::string Text(sqlite3_stmt *row, int column) {
        const unsigned char *text = sqlite3_column_text(row, column);
        if (text == nullptr) return std::string();
        return std::string(reinterpret_cast<const char *>(text), sqlite3_column_bytes(row, column));
    }

    Database db_;
    Statement statement_;
    bool rowidAlias_;
    bool pending_ = true;
};

}  // namespace

Statement Prepare(sqlite3 *db, const char *sql) {
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) FailWith(db);
    return Statement(raw);
}

void BindText(sqlite3 *db, sqlite3_stmt *statement, int index, const std::string &text) {
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        FailWith(db);
}

bool IsSqliteFile(const std::string &path) {
    int fd = open(path.c_str(), kHeaderReadFlags);
    if (fd < 0) return false;
    char header[sizeof kHeader];
    ssize_t got = read(fd, header, sizeof header);
    close(fd);
    return got == static_cast<ssize_t>(sizeof header) && std::memcmp(header, kHeader, sizeof header) == 0;
}

std::unique_ptr<NameStream> ListDatabaseFiles(const std::string &directory) {
    DIR *opened = opendir(directory.c_str());
    if (opened == nullptr) Fail("cannot open directory " + directory + ": " + std::strerror(errno));
    return std::make_unique<DatabaseFiles>(directory, opened);
}

std::unique_ptr<NameStream> ListTablesOf(const Database &db) {
    Statement statement = Prepare(db.get(),
                                  "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    return std::make_unique<TableNames>(db, std::move(statement));
}

std::unique_ptr<FieldStream> ListFieldsOf(const Database &db, const std::string &table) {
    // The table's only key column is the rowid's alias unless the table
    // is stored without one.
    Statement shape = Prepare(db.get(),
                              "SELECT (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1 "
                              "AND NOT coalesce((SELECT wr FROM pragma_table_list(?1)), 0)");
    BindText(db.get(), shape.get(), 1, table);
    if (sqlite3_step(shape.get()) != SQLITE_ROW) FailWith(db.get());
    bool rowidAlias = sqlite3_column_int(shape.get(), 0) != 0;

    Statement columns = Prepare(db.get(), "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
    BindText(db.get(), columns.get(), 1, table);
    // Every table and view has a column, so no first row means no table.
    int status = sqlite3_step(columns.get());
    if (status == SQLITE_DONE) Fail("no such table: " + table);
    if (status != SQLITE_ROW) FailWith(db.get());
    return std::make_unique<TableFields>(db, std::move(columns), rowidAlias);
}

}  // namespace korvo::sqlite
