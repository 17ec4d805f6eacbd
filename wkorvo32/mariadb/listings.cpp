#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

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
// Names read ahead and put in order at most at a time (see Names).
constexpr size_t kOrderedRunNames = 1 << 20;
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

// The order of bytes in which a sorted list box keeps the usual names:
// symbols, then digits, then letters without case, then the bytes of
// other characters.  An order the list keeps lets it put each name at its
// end at once; unordered, it looks each one up among those before it,
// which costs more than reading all of them.  Any name in another order
// is merely looked up.
constexpr std::array<unsigned char, 256> kNameOrder = [] {
    std::array<unsigned char, 256> rank{};
    auto symbol = [](int c) {
        return c < '0' || (c > '9' && c < 'A') || (c > 'Z' && c < 'a') || (c > 'z' && c < 0x80);
    };
    int next = 0;
    for (int c = 0; c < 0x80; ++c)
        if (symbol(c)) rank[c] = static_cast<unsigned char>(next++);
    for (int c = '0'; c <= '9'; ++c) rank[c] = static_cast<unsigned char>(next++);
    for (int c = 'a'; c <= 'z'; ++c) rank[c] = rank[c - 'a' + 'A'] = static_cast<unsigned char>(next++);
    for (int c = 0x80; c < 0x100; ++c) rank[c] = static_cast<unsigned char>(next++);
    return rank;
}();

bool NameBefore(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = kNameOrder[static_cast<unsigned char>(a[i])];
        unsigned char y = kNameOrder[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// The ranks of a name's first eight bytes, the first the highest, so that
// most names are put in order by comparing these alone.
uint64_t OrderPrefix(const char *name, size_t length) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < length ? kNameOrder[static_cast<unsigned char>(name[i])] + 1u : 0u);
    return prefix;
}

// The first batch comes as the server sends it; the rest is read ahead,
// up to kOrderedRunNames at a time, and given in kNameOrder.  A failure
// while reading ahead comes after the names read before it.
class Names : public NameStream {
public:
    Names(const SessionPtr &session, const char *sql) : query_(session, sql, {}) {}

    bool Next(std::string &name) override {
        if (first_ < kBatchRows) {
            if (!query_.Next()) {
                first_ = kBatchRows;
                ended_ = true;
                return false;
            }
            ++first_;
            name = query_.Text(0);
            if (first_ == kBatchRows) query_.SetBatchRows(kLaterBatchRows);
            return true;
        }
        if (next_ == order_.size() && !ReadRun()) {
            if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
            return false;
        }
        const Span &span = order_[next_++];
        name.assign(text_, span.start, span.length);
        return true;
    }

private:
    struct Span {
        uint64_t prefix;  // OrderPrefix
        uint32_t start, length;
    };

    // False when nothing is left to give.
    bool ReadRun() {
        text_.clear();
        order_.clear();
        next_ = 0;
        if (ended_) return false;
        try {
            while (order_.size() < kOrderedRunNames && query_.Next()) {
                size_t length = query_.Length(0);
                order_.push_back({OrderPrefix(query_.Data(0), length), static_cast<uint32_t>(text_.size()),
                                  static_cast<uint32_t>(length)});
                text_.append(query_.Data(0), length);
            }
            ended_ = order_.size() < kOrderedRunNames;
        } catch (...) {
            failure_ = std::current_exception();
            ended_ = true;
        }
        SortRun();
        return !order_.empty();
    }

    // By the prefixes a byte at a time, from the last (a fifth of the time
    // std::sort takes for 200,000 names), then each run of equal prefixes
    // by the whole names.
    void SortRun() {
        if (order_.size() < 2) return;
        std::vector<Span> other(order_.size());
        for (int shift = 0; shift < 64; shift += 8) {
            size_t counts[257] = {};
            for (const Span &span : order_) ++counts[((span.prefix >> shift) & 0xFF) + 1];
            if (counts[((order_[0].prefix >> shift) & 0xFF) + 1] == order_.size()) continue;  // all alike
            for (int i = 1; i < 257; ++i) counts[i] += counts[i - 1];
            for (const Span &span : order_) other[counts[(span.prefix >> shift) & 0xFF]++] = span;
            order_.swap(other);
        }
        const char *text = text_.data();
        for (size_t first = 0; first < order_.size();) {
            size_t end = first + 1;
            while (end < order_.size() && order_[end].prefix == order_[first].prefix) ++end;
            if (end - first > 1)
                std::sort(order_.begin() + first, order_.begin() + end, [text](const Span &a, const Span &b) {
                    return NameBefore({text + a.start, a.length}, {text + b.start, b.length});
                });
            first = end;
        }
    }

    Query query_;
    unsigned long first_ = 0;  // names of the first batch given
    bool ended_ = false;       // the query has given its last row
    std::string text_;         // the run's names, one after the other
    std::vector<Span> order_;
    size_t next_ = 0;
    std::exception_ptr failure_;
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
