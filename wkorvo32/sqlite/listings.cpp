#include <dirent.h>

#include <cstring>

#include "sqlite/engine.h"

namespace korvo::sqlite {

namespace {

struct DirectoryCloser {
    void operator()(DIR *directory) const { closedir(directory); }
};

// Reads the directory entry by entry as the caller fetches.
class DatabaseFiles : public NameStream {
public:
    DatabaseFiles(std::string path, DIR *directory) : path_(std::move(path)), directory_(directory) {}

    bool Next(std::string &name) override {
        while (dirent *entry = readdir(directory_.get())) {
            FileKind kind = CheckDatabaseFile(path_ + "/" + entry->d_name);
            if (kind != FileKind::kSqlite && kind != FileKind::kSqliteWal) continue;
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

// The columns of PRAGMA table_info: cid, name, type, notnull, dflt_value, pk.
enum TableInfoColumn { kName = 1, kType = 2, kNotNull = 3, kKey = 5 };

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
        field.name = Text(row, kName);
        DeclaredColumn column;
        column.declaredType = Text(row, kType);
        column.notNull = sqlite3_column_int(row, kNotNull) != 0;
        column.keyPosition = sqlite3_column_int(row, kKey);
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

namespace {

// A PRAGMA takes no parameters, so the table's name goes in as a string
// literal, quoted by SQLite.  Names like pragma_table_info(?1) would not
// do: an object of that name in the file stands in for the function.
Statement PreparePragma(sqlite3 *db, const char *format, const std::string &table) {
    std::unique_ptr<char, decltype(&sqlite3_free)> sql(sqlite3_mprintf(format, table.c_str()), sqlite3_free);
    if (!sql) Fail("out of memory");
    return Prepare(db, sql.get());
}

}  // namespace

std::unique_ptr<NameStream> ListDatabaseFiles(const std::string &directory) {
    DIR *opened = opendir(directory.c_str());
    if (opened == nullptr) Fail("cannot open directory " + directory + ": " + std::strerror(errno));
    return std::make_unique<DatabaseFiles>(directory, opened);
}

std::unique_ptr<NameStream> ListTablesOf(const Database &db) {
    Statement statement = Prepare(db.get(),
                                  "SELECT name FROM main.sqlite_schema WHERE type IN ('table', 'view') "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    return std::make_unique<TableNames>(db, std::move(statement));
}

namespace {

// The number of columns in the table's primary key, for a table stored
// with a rowid: every key but a rowid's alias is kept in an index of
// origin "pk", so the columns are counted there, not in the whole table.
int KeyColumns(sqlite3 *db, const std::string &table) {
    Statement indexes = PreparePragma(db, "PRAGMA main.index_list(%Q)", table);
    std::string keyIndex;
    bool found = false;
    int status;
    while (!found && (status = sqlite3_step(indexes.get())) == SQLITE_ROW) {
        const unsigned char *origin = sqlite3_column_text(indexes.get(), 3);
        if (origin == nullptr || std::strcmp(reinterpret_cast<const char *>(origin), "pk") != 0) continue;
        const unsigned char *name = sqlite3_column_text(indexes.get(), 1);
        keyIndex.assign(name != nullptr ? reinterpret_cast<const char *>(name) : "",
                        sqlite3_column_bytes(indexes.get(), 1));
        found = true;
    }
    if (!found) {
        if (status != SQLITE_DONE) FailWith(db);
        return 1;  // a rowid's alias, or no key at all
    }
    Statement columns = PreparePragma(db, "PRAGMA main.index_info(%Q)", keyIndex);
    int count = 0;
    while ((status = sqlite3_step(columns.get())) == SQLITE_ROW) ++count;
    if (status != SQLITE_DONE) FailWith(db);
    return count;
}

}  // namespace

namespace {

// A chain of views is no longer than the views the file holds; a file of
// more than the deep stack can expand is refused before SQLite tries.
void CheckViewCount(sqlite3 *db) {
    Statement counted = Prepare(db, "SELECT count(*) FROM main.sqlite_schema WHERE type = 'view'");
    if (sqlite3_step(counted.get()) != SQLITE_ROW) FailWith(db);
    auto views = static_cast<size_t>(sqlite3_column_int64(counted.get(), 0));
    if (views > MaxExpandedViews())
        Fail("the database holds " + std::to_string(views) + " views, more than the " +
             std::to_string(MaxExpandedViews()) + " whose chains can be followed");
}

}  // namespace

std::unique_ptr<FieldStream> ListFieldsOf(const Database &db, const std::string &table) {
    CheckViewCount(db.get());
    std::unique_ptr<FieldStream> fields;
    // Preparing the listings expands the views they name, and SQLite
    // works out every view's columns for the table list.
    RunOnDeepStack([&] {
        // The table's only key column is the rowid's alias unless the table
        // is stored without one.
        Statement listed = PreparePragma(db.get(), "PRAGMA main.table_list(%Q)", table);
        int status = sqlite3_step(listed.get());
        if (status != SQLITE_ROW && status != SQLITE_DONE) FailWith(db.get());
        bool withoutRowid = status == SQLITE_ROW && sqlite3_column_int(listed.get(), 4) != 0;
        bool rowidAlias = !withoutRowid && KeyColumns(db.get(), table) == 1;

        Statement columns = PreparePragma(db.get(), "PRAGMA main.table_info(%Q)", table);
        // Every table and view has a column, so no first row means no table.
        status = sqlite3_step(columns.get());
        if (status == SQLITE_DONE) Fail("no such table: " + table);
        if (status != SQLITE_ROW) FailWith(db.get());
        fields = std::make_unique<TableFields>(db, std::move(columns), rowidAlias);
    });
    return fields;
}

}  // namespace korvo::sqlite
