// SQLite's listings: a directory's database files, a file's tables and a
// table's fields, each read as the caller fetches.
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

// The columns of PRAGMA table_xinfo: cid, name, type, notnull,
// dflt_value, pk, hidden.  table_info leaves out generated columns along
// with a virtual table's hidden ones; table_xinfo lists them all and
// tells them apart by hidden: 1 a virtual table's hidden column, 2 and 3
// a generated column (virtual, stored), 0 any other.
enum TableInfoColumn { kName = 1, kType = 2, kNotNull = 3, kKey = 5, kHidden = 6 };
constexpr int kVirtualTableHidden = 1;

class TableFields : public FieldStream {
public:
    TableFields(Database db, Statement statement, bool keyAliasesRowid)
        : db_(std::move(db)), statement_(std::move(statement)), keyAliasesRowid_(keyAliasesRowid) {}

    // The first row was stepped to already, to tell an unknown table.
    bool Next(FieldRecord &field) override {
        sqlite3_stmt *row = statement_.get();
        do {
            if (!pending_) {
                int status = sqlite3_step(row);
                if (status == SQLITE_DONE) return false;
                if (status != SQLITE_ROW) FailWith(db_.get());
            }
            pending_ = false;
        } while (sqlite3_column_int(row, kHidden) == kVirtualTableHidden);
        field.name = Text(row, kName);
        DeclaredColumn column;
        column.declaredType = Text(row, kType);
        column.notNull = sqlite3_column_int(row, kNotNull) != 0;
        column.keyPosition = sqlite3_column_int(row, kKey);
        column.rowidAlias = keyAliasesRowid_ && column.keyPosition == 1;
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
    bool keyAliasesRowid_;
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

// Whether the table keeps its primary key in an index of its own (origin
// "pk"), as SQLite does for every key of a rowid table but the rowid's
// alias.  SQLite makes that alias of a key column exactly when the key is
// one column declared INTEGER (in any case) and not INTEGER PRIMARY KEY
// DESC; asking it spares the library those rules.
bool HasKeyIndex(sqlite3 *db, const std::string &table) {
    Statement indexes = PreparePragma(db, "PRAGMA main.index_list(%Q)", table);
    int status;
    while ((status = sqlite3_step(indexes.get())) == SQLITE_ROW) {
        const unsigned char *origin = sqlite3_column_text(indexes.get(), 3);
        if (origin != nullptr && std::strcmp(reinterpret_cast<const char *>(origin), "pk") == 0) return true;
    }
    if (status != SQLITE_DONE) FailWith(db);
    return false;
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

// SQLite's expansion of a chain of views takes time that grows with the
// square of its length: kMaxViewChain views take some 4 s, and a longer
// chain is refused before SQLite starts on it.
constexpr size_t kMaxViewChain = 4000;

void CheckViewChain(sqlite3 *db, const std::string &table) {
    size_t chain = ViewChainLength(db, table);
    if (chain > kMaxViewChain)
        Fail("the view " + table + " ends a chain of " + std::to_string(chain) + " views, more than the " +
             std::to_string(kMaxViewChain) + " that are followed");
}

std::unique_ptr<FieldStream> ListFieldsOf(const Database &db, const std::string &table) {
    CheckViewCount(db.get());
    CheckViewChain(db.get(), table);
    std::unique_ptr<FieldStream> fields;
    // Preparing the listings expands the views they name, and SQLite
    // works out every view's columns for the table list.
    RunOnDeepStack([&] {
        // The key column of an ordinary table stored with a rowid aliases the
        // rowid unless the key has an index of its own; a view, a virtual
        // table and a table WITHOUT ROWID have no alias.
        Statement listed = PreparePragma(db.get(), "PRAGMA main.table_list(%Q)", table);
        int status = sqlite3_step(listed.get());
        if (status != SQLITE_ROW && status != SQLITE_DONE) FailWith(db.get());
        bool keyAliasesRowid = false;
        if (status == SQLITE_ROW) {
            const unsigned char *type = sqlite3_column_text(listed.get(), 2);
            bool ordinary = type != nullptr && std::strcmp(reinterpret_cast<const char *>(type), "table") == 0;
            bool withoutRowid = sqlite3_column_int(listed.get(), 4) != 0;
            keyAliasesRowid = ordinary && !withoutRowid && !HasKeyIndex(db.get(), table);
        }

        Statement columns = PreparePragma(db.get(), "PRAGMA main.table_xinfo(%Q)", table);
        // Every table and view has a column, so no first row means no table.
        status = sqlite3_step(columns.get());
        if (status == SQLITE_DONE) Fail("no such table: " + table);
        if (status != SQLITE_ROW) FailWith(db.get());
        fields = std::make_unique<TableFields>(db, std::move(columns), keyAliasesRowid);
    });
    return fields;
}

}  // namespace korvo::sqlite
