#include <cstdlib>
#include <cstring>
#include <utility>

#include "front/list_order.h"
#include "mariadb/engine.h"
#include "mariadb/queries.h"
#include "wkorvo32.h"

namespace korvo::mariadb {

namespace {

// Rows the server sends per fetch through the cursor: the first batch
// small, so that the first names come soon, the later ones larger, for
// fewer round trips.
constexpr unsigned long kBatchRows = 1000;
constexpr unsigned long kLaterBatchRows = 16000;
// Names hold at most 64 characters of up to 4 bytes; longer texts are cut.
constexpr size_t kColumnBytes = 256;

}  // namespace

Query::Query(SessionPtr session, const char *sql, const std::vector<std::string> &parameters, Reading reading)
    : session_(std::move(session)), parameters_(parameters) {
    statement_ = mysql_stmt_init(session_.get());
    if (statement_ == nullptr) FailWith(session_.get());
    try {
        if (mysql_stmt_prepare(statement_, sql, std::strlen(sql)) != 0) FailWith(statement_);
        if (reading == Reading::kBatches) {
            unsigned long cursor = CURSOR_TYPE_READ_ONLY;
            unsigned long prefetch = kBatchRows;
            mysql_stmt_attr_set(statement_, STMT_ATTR_CURSOR_TYPE, &cursor);
            mysql_stmt_attr_set(statement_, STMT_ATTR_PREFETCH_ROWS, &prefetch);
        }

        parameterLengths_.resize(parameters_.size());
        parameterBinds_.assign(parameters_.size(), MYSQL_BIND{});
        for (size_t i = 0; i < parameters_.size(); ++i) {
            parameterLengths_[i] = parameters_[i].size();
            parameterBinds_[i].buffer_type = MYSQL_TYPE_STRING;
            parameterBinds_[i].buffer = parameters_[i].data();
            parameterBinds_[i].buffer_length = parameters_[i].size();
            parameterBinds_[i].length = &parameterLengths_[i];
        }
        if (!parameters_.empty() && mysql_stmt_bind_param(statement_, parameterBinds_.data()) != 0)
            FailWith(statement_);
        if (mysql_stmt_execute(statement_) != 0) FailWith(statement_);

        size_t columns = mysql_stmt_field_count(statement_);
        buffers_.assign(columns, std::vector<char>(kColumnBytes));
        lengths_.assign(columns, 0);
        isNull_.assign(columns, 0);
        errors_.assign(columns, 0);
        resultBinds_.assign(columns, MYSQL_BIND{});
        for (size_t i = 0; i < columns; ++i) {
            resultBinds_[i].buffer_type = MYSQL_TYPE_STRING;
            resultBinds_[i].buffer = buffers_[i].data();
            resultBinds_[i].buffer_length = kColumnBytes;
            resultBinds_[i].length = &lengths_[i];
            resultBinds_[i].is_null = &isNull_[i];
            resultBinds_[i].error = &errors_[i];
        }
        if (mysql_stmt_bind_result(statement_, resultBinds_.data()) != 0) FailWith(statement_);
        if (reading == Reading::kWhole && mysql_stmt_store_result(statement_) != 0) FailWith(statement_);
    } catch (...) {
        mysql_stmt_close(statement_);
        throw;
    }
}

Query::~Query() { mysql_stmt_close(statement_); }

void Query::SetBatchRows(unsigned long rows) { mysql_stmt_attr_set(statement_, STMT_ATTR_PREFETCH_ROWS, &rows); }

bool Query::Next() {
    if (ended_) return false;
    int status = mysql_stmt_fetch(statement_);
    if (status == 0 || status == MYSQL_DATA_TRUNCATED) return true;
    ended_ = true;
    if (status == MYSQL_NO_DATA) return false;
    FailWith(statement_);
}

size_t Query::Length(size_t column) const {
    if (isNull_[column]) return 0;
    return lengths_[column] < kColumnBytes ? lengths_[column] : kColumnBytes;
}

std::string Query::Text(size_t column) const { return std::string(buffers_[column].data(), Length(column)); }

namespace {

// The first batch comes as the server sends it, the rest in larger
// batches, read ahead and given in a sorted list's order.
static_assert(kBatchRows == ListOrderedNames::kNamesAsRead, "the first batch is the names given as read");
class Names : public ListOrderedNames {
public:
    Names(const SessionPtr &session, const char *sql) : query_(session, sql, {}) {}

private:
    bool ReadName(std::string &text) override {
        if (!query_.Next()) return false;
        text.append(query_.Data(0), query_.Length(0));
        if (++read_ == kBatchRows) query_.SetBatchRows(kLaterBatchRows);
        return true;
    }

    Query query_;
    unsigned long read_ = 0;
};


long long Number(const Query &query, size_t column) {
    return query.IsNull(column) ? -1 : std::atoll(query.Text(column).c_str());
}

// A table has at most 4,096 columns, so its fields come whole.  The first
// row is read already, to tell an unknown table.
class Fields : public FieldStream {
public:
    Fields(const SessionPtr &session, const std::string &table)
        : query_(session, kListFields, {table}, Reading::kWhole), pending_(query_.Next()) {}

    bool Empty() const { return !pending_; }

    bool Next(FieldRecord &field) override {
        if (!pending_ && !query_.Next()) return false;
        pending_ = false;
        field.name = query_.Text(0);
        ColumnType column;
        column.dataType = query_.Text(1);
        column.characterLength = Number(query_, 2);
        column.precision = Number(query_, 3);
        column.autoIncrement = query_.Text(6).find("auto_increment") != std::string::npos;
        DescribeType(column, field);
        field.flags = (query_.Text(4) == "NO" ? FLAG_NOT_NULL : 0u) | (query_.Text(5) == "PRI" ? FLAG_KEY : 0u);
        return true;
    }

private:
    Query query_;
    bool pending_;
};

}  // namespace

std::unique_ptr<NameStream> ListNames(const SessionPtr &session, const char *sql) {
    return std::make_unique<Names>(session, sql);
}

std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &table) {
    // Every table has a column, so the fields' listing of a known table is
    // never empty; that of an unknown table merely is: only then ask, and
    // answer as the server does when such a table is named.
    auto fields = std::make_unique<Fields>(session, table);
    if (!fields->Empty()) return fields;
    fields.reset();
    Query lookup(session,
                 "SELECT DATABASE(), EXISTS (SELECT 1 FROM information_schema.TABLES "
                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?)",
                 {table}, Reading::kWhole);
    if (!lookup.Next()) Fail("Table '" + table + "' doesn't exist");
    if (lookup.Text(1) != "1") Fail("Table '" + lookup.Text(0) + "." + table + "' doesn't exist");
    // Created between the two queries: list it now.
    return std::make_unique<Fields>(session, table);
}

}  // namespace korvo::mariadb
