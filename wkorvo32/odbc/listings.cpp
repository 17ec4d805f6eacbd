// The listings, through the catalog functions: databases are catalogs
// (SQLTables with SQL_ALL_CATALOGS), tables come from SQLTables, fields
// from SQLColumns and keys from SQLPrimaryKeys.  Names are fetched on the
// session's thread in batches of kBatchRows, each batch within the reply
// bound.
#include <algorithm>
#include <set>
#include <utility>

#include "engine_common/list_order.h"
#include "odbc/engine.h"
#include "wkorvo32.h"

namespace korvo::odbc {

namespace {

constexpr size_t kBatchRows = 1000;
// Names hold at most 99 bytes in the interface: 256 units hold more.
constexpr SQLLEN kNameUnits = 257;

// A column of the current row as text; empty for NULL.
std::string TextAt(SQLHSTMT stmt, SQLUSMALLINT column, const Session &session, bool *isNull = nullptr) {
    SQLWCHAR buffer[kNameUnits];
    SQLLEN bytes = 0;
    SQLRETURN code = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &bytes);
    if (code == SQL_NO_DATA) bytes = SQL_NULL_DATA;
    else Check(code, SQL_HANDLE_STMT, stmt, session);
    if (isNull != nullptr) *isNull = bytes == SQL_NULL_DATA;
    if (bytes == SQL_NULL_DATA || bytes < 0) return "";
    size_t units = std::min<size_t>(static_cast<size_t>(bytes) / sizeof(SQLWCHAR), kNameUnits - 1);
    return Narrow(buffer, units);
}

long long NumberAt(SQLHSTMT stmt, SQLUSMALLINT column, const Session &session) {
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    Check(SQLGetData(stmt, column, SQL_C_SBIGINT, &value, sizeof value, &indicator), SQL_HANDLE_STMT, stmt, session);
    return indicator == SQL_NULL_DATA ? -1 : static_cast<long long>(value);
}

// A name as a catalog function's pattern argument matches it alone.
std::string Pattern(const std::string &name, const std::string &escape) {
    if (escape.empty()) return name;
    std::string out;
    for (char c : name) {
        if (c == '_' || c == '%' || escape.find(c) == 0) out += escape;
        out += c;
    }
    return out;
}

bool HasWildcard(const std::string &name) { return name.find_first_of("_%") != std::string::npos; }

// A catalog function's text argument: a null pointer (no restriction)
// for a null one.
struct Argument {
    Argument(const std::string *text, bool bytes = false)
        : present(text != nullptr), wide(text ? Wide(*text, bytes) : WideText()) {}
    SQLWCHAR *data() { return present ? wide.data() : nullptr; }
    SQLSMALLINT length() const { return present ? static_cast<SQLSMALLINT>(wide.size()) : 0; }
    bool present;
    WideText wide;
};

// The rows a catalog function gives, read a batch at a time.  Each row
// becomes a name (or none, for a row the listing leaves out).
class CatalogNames final : public ListOrderedNames, public PendingReply {
public:
    using Start = std::function<SQLRETURN(SQLHSTMT)>;
    using RowName = std::function<bool(SQLHSTMT, const Session &, std::string &)>;

    CatalogNames(const SessionPtr &session, Start start, RowName rowName)
        : session_(session), statement_(std::make_shared<Statement>(session)), rowName_(std::move(rowName)) {
        std::shared_ptr<Statement> statement = statement_;
        session_->Call([statement, start] {
            Check(start(statement->handle()), SQL_HANDLE_STMT, statement->handle(), statement->session());
        });
        session_->pending = this;
    }

    ~CatalogNames() override { Release(); }
    CatalogNames(const CatalogNames &) = delete;
    CatalogNames &operator=(const CatalogNames &) = delete;

    // The rest of the listing, for another command on the session; a
    // failure is the listing's to give after the names before it.
    void TakeIn() override {
        Release();
        try {
            while (FetchBatch()) {
            }
        } catch (const Failure &failure) {
            failure_ = failure.text;
        }
        ended_ = true;
    }

private:
    bool ReadName(std::string &text) override {
        while (next_ >= batch_->size()) {
            if (ended_) {
                if (!failure_.empty()) Fail(std::exchange(failure_, std::string()));
                return false;
            }
            try {
                if (!FetchBatch()) {
                    ended_ = true;
                    Release();
                }
            } catch (const Failure &) {
                ended_ = true;
                Release();
                throw;
            }
        }
        text.append((*batch_)[next_++]);
        return true;
    }

    // Appends the next batch to the names not yet given; false at the end.
    bool FetchBatch() {
        if (next_ >= batch_->size()) {
            batch_->clear();
            next_ = 0;
        }
        auto batch = batch_;
        auto more = std::make_shared<bool>(false);
        std::shared_ptr<Statement> statement = statement_;
        RowName rowName = rowName_;
        session_->thread.Run(
            [statement, batch, more, rowName] {
                SQLHSTMT stmt = statement->handle();
                for (size_t rows = 0; rows < kBatchRows; ++rows) {
                    SQLRETURN code = SQLFetch(stmt);
                    if (code == SQL_NO_DATA) return;
                    Check(code, SQL_HANDLE_STMT, stmt, statement->session());
                    std::string name;
                    if (rowName(stmt, statement->session(), name)) batch->push_back(std::move(name));
                }
                *more = true;
            },
            kReplySeconds);
        return *more;
    }

    void Release() {
        if (session_->pending == this) session_->pending = nullptr;
    }

    SessionPtr session_;
    std::shared_ptr<Statement> statement_;
    RowName rowName_;
    std::shared_ptr<std::vector<std::string>> batch_ = std::make_shared<std::vector<std::string>>();
    size_t next_ = 0;
    bool ended_ = false;
    std::string failure_;
};

}  // namespace

std::unique_ptr<NameStream> ListCatalogs(const SessionPtr &session, const std::string &current) {
    // A driver without catalogs has the one database it is connected to.
    struct One final : NameStream {
        std::string name;
        bool given = false;
        bool Next(std::string &out) override {
            if (given || name.empty()) return false;
            given = true;
            out = name;
            return true;
        }
    };
    if (session->catalogs) {
        auto names = std::make_unique<CatalogNames>(
            session,
            [](SQLHSTMT stmt) {
                std::string all = SQL_ALL_CATALOGS, empty;
                Argument catalog(&all), none(&empty);
                return SQLTablesW(stmt, catalog.data(), catalog.length(), none.data(), 0, none.data(), 0, nullptr, 0);
            },
            [](SQLHSTMT stmt, const Session &s, std::string &name) {
                name = TextAt(stmt, 1, s);
                return !name.empty();
            });
        // The first name tells whether the driver lists catalogs at all.
        std::string first;
        if (names->Next(first)) {
            struct Rest final : NameStream {
                std::string first;
                std::unique_ptr<CatalogNames> rest;
                bool Next(std::string &out) override {
                    if (!first.empty()) {
                        out = std::exchange(first, std::string());
                        return true;
                    }
                    return rest->Next(out);
                }
            };
            auto rest = std::make_unique<Rest>();
            rest->first = first;
            rest->rest = std::move(names);
            return rest;
        }
    }
    auto one = std::make_unique<One>();
    one->name = current;
    return one;
}

// Tables, views and the driver's other kinds of table that hold fields:
// every type SQLTables gives, but its system tables and views, told row
// by row: asking for the types first (SQL_ALL_TABLE_TYPES) would cost a
// catalog query of its own, which Connector/ODBC answers from the
// tables of every database on the server.
namespace {

bool IsSystemType(const std::string &type) {
    std::string upper = type;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.rfind("SYSTEM", 0) == 0;
}

}  // namespace

std::unique_ptr<NameStream> ListTablesOf(const SessionPtr &session, const std::string &catalog) {
    std::string schema = session->defaultSchema;
    std::string internal = session->internalPrefix;
    bool catalogs = session->catalogs;
    // Named, not left out: Connector/ODBC takes no catalog for every one
    // on the server, and reads all their tables before it filters (the
    // catalog as a pattern may give more: only its own rows are kept).
    Argument catalogArgument(catalogs ? &catalog : nullptr, session->bytes);
    return std::make_unique<CatalogNames>(
        session,
        [catalogArgument](SQLHSTMT stmt) {
            Argument named = catalogArgument;
            return SQLTablesW(stmt, named.data(), named.length(), nullptr, 0, nullptr, 0, nullptr, 0);
        },
        [catalog, schema, internal, catalogs](SQLHSTMT stmt, const Session &s, std::string &name) {
            bool noCatalog = false;
            std::string rowCatalog = TextAt(stmt, 1, s, &noCatalog);
            if (catalogs && !noCatalog && !rowCatalog.empty() && rowCatalog != catalog) return false;
            if (IsSystemType(TextAt(stmt, 4, s))) return false;
            std::string rowSchema = TextAt(stmt, 2, s);
            name = TextAt(stmt, 3, s);
            if (!internal.empty() && name.rfind(internal, 0) == 0) return false;
            if (!rowSchema.empty() && rowSchema != schema) name = rowSchema + "." + name;
            return true;
        });
}

namespace {

class Fields : public FieldStream {
public:
    explicit Fields(std::vector<FieldRecord> fields) : fields_(std::move(fields)) {}
    bool Next(FieldRecord &field) override {
        if (next_ >= fields_.size()) return false;
        field = std::move(fields_[next_++]);
        return true;
    }

private:
    std::vector<FieldRecord> fields_;
    size_t next_ = 0;
};

// The columns of one table, exactly named, with its keys; empty when the
// driver knows no such table.
std::vector<FieldRecord> ColumnsOf(const Session &session, SQLHSTMT stmt, const std::string *catalog,
                                   const std::string *schema, const std::string &table, bool escaped) {
    Argument catalogArgument(catalog, session.bytes);
    std::string pattern = escaped ? Pattern(table, session.patternEscape) : table;
    std::string schemaPattern = schema != nullptr && escaped ? Pattern(*schema, session.patternEscape) : "";
    Argument schemaArgument(schema != nullptr ? &schemaPattern : nullptr, session.bytes),
        tableArgument(&pattern, session.bytes);
    if (schema != nullptr && !escaped) schemaArgument = Argument(schema, session.bytes);
    Check(SQLColumnsW(stmt, catalogArgument.data(), catalogArgument.length(), schemaArgument.data(), schemaArgument.length(), tableArgument.data(),
                      tableArgument.length(), nullptr, 0),
          SQL_HANDLE_STMT, stmt, session);
    std::vector<FieldRecord> fields;
    std::string tableSchema;
    bool first = true;
    for (SQLRETURN code = SQLFetch(stmt); code != SQL_NO_DATA; code = SQLFetch(stmt)) {
        Check(code, SQL_HANDLE_STMT, stmt, session);
        std::string rowSchema = TextAt(stmt, 2, session);
        if (TextAt(stmt, 3, session) != table) continue;
        // Without a schema the name may be in several: the first one's.
        if (first) tableSchema = rowSchema;
        first = false;
        if (rowSchema != tableSchema) continue;
        FieldRecord field;
        field.name = TextAt(stmt, 4, session);
        ColumnType column;
        column.dataType = static_cast<SQLSMALLINT>(NumberAt(stmt, 5, session));
        column.typeName = TextAt(stmt, 6, session);
        column.columnSize = NumberAt(stmt, 7, session);
        bool nullable = NumberAt(stmt, 11, session) != SQL_NO_NULLS;
        column.defaultValue = TextAt(stmt, 13, session);
        DescribeType(column, field);
        field.flags = nullable ? 0u : FLAG_NOT_NULL;
        fields.push_back(std::move(field));
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    if (fields.empty()) return fields;

    Argument keySchema(tableSchema.empty() ? nullptr : &tableSchema, session.bytes), keyTable(&table, session.bytes);
    Check(SQLPrimaryKeysW(stmt, catalogArgument.data(), catalogArgument.length(), keySchema.data(), keySchema.length(), keyTable.data(), keyTable.length()),
          SQL_HANDLE_STMT, stmt, session);
    std::set<std::string> keys;
    for (SQLRETURN code = SQLFetch(stmt); code != SQL_NO_DATA; code = SQLFetch(stmt)) {
        Check(code, SQL_HANDLE_STMT, stmt, session);
        keys.insert(TextAt(stmt, 4, session));
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    for (FieldRecord &field : fields)
        if (keys.count(field.name) != 0) field.flags |= FLAG_KEY;
    return fields;
}

// The name as listed: bare in the default schema (or where tables have no
// schema), else schema.table; and, failing both, as it stands in any.
std::vector<FieldRecord> FindColumns(const Session &session, SQLHSTMT stmt, const std::string &catalog,
                                     const std::string &table) {
    const std::string *schema = session.defaultSchema.empty() ? nullptr : &session.defaultSchema;
    const std::string *named = session.catalogs ? &catalog : nullptr;
    for (bool escaped : {true, false}) {
        if (!escaped && !HasWildcard(table)) break;
        std::vector<FieldRecord> fields = ColumnsOf(session, stmt, named, schema, table, escaped);
        if (!fields.empty()) return fields;
        for (size_t dot = table.find('.'); dot != std::string::npos; dot = table.find('.', dot + 1)) {
            std::string left = table.substr(0, dot), right = table.substr(dot + 1);
            fields = ColumnsOf(session, stmt, named, &left, right, escaped);
            if (!fields.empty()) return fields;
        }
    }
    return {};
}

}  // namespace

std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &catalog,
                                          const std::string &table) {
    auto statement = std::make_shared<Statement>(session);
    auto fields = std::make_shared<std::vector<FieldRecord>>();
    session->Call([statement, catalog, table, fields] {
        *fields = FindColumns(statement->session(), statement->handle(), catalog, table);
    });
    if (fields->empty()) FailNoTable(table);
    return std::make_unique<Fields>(std::move(*fields));
}

}  // namespace korvo::odbc
