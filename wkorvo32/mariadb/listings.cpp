// MariaDB's listings: prepared queries read a row at a time, the names in a
// sorted list's order, and a table's fields whole.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine_common/list_order.h"
#include "mariadb/engine.h"
#include "mariadb/field_row.h"
#include "mariadb/queries.h"
#include "wkorvo32.h"

namespace korvo::mariadb {

namespace {

// Names hold at most 64 characters of up to 4 bytes; longer texts are cut.
constexpr size_t kColumnBytes = 256;

}  // namespace

Query::Query(SessionPtr session, const char *sql, const std::vector<std::string> &parameters, Reading reading)
    : session_(std::move(session)), parameters_(parameters) {
    session_->Settle();
    statement_ = mysql_stmt_init(session_->mysql);
    if (statement_ == nullptr) FailWith(session_->mysql);
    try {
        parameterLengths_.resize(parameters_.size());
        parameterBinds_.assign(parameters_.size(), MYSQL_BIND{});
        for (size_t i = 0; i < parameters_.size(); ++i) {
            parameterLengths_[i] = parameters_[i].size();
            parameterBinds_[i].buffer_type = MYSQL_TYPE_STRING;
            parameterBinds_[i].buffer = parameters_[i].data();
            parameterBinds_[i].buffer_length = parameters_[i].size();
            parameterBinds_[i].length = &parameterLengths_[i];
        }
        // A listing read whole has its statement prepared and executed in
        // one round trip (Connector/C sends both where the server takes
        // that); a streamed one keeps the two steps, with which the rows
        // come as the server sends them.
        if (reading == Reading::kWhole) {
            unsigned int count = static_cast<unsigned int>(parameters_.size());
            if (count > 0 && (mysql_stmt_attr_set(statement_, STMT_ATTR_PREBIND_PARAMS, &count) != 0 ||
                              mysql_stmt_bind_param(statement_, parameterBinds_.data()) != 0))
                FailWith(statement_);
            if (mariadb_stmt_execute_direct(statement_, sql, std::strlen(sql)) != 0) FailWith(statement_);
        } else {
            if (mysql_stmt_prepare(statement_, sql, std::strlen(sql)) != 0) FailWith(statement_);
            if (!parameters_.empty() && mysql_stmt_bind_param(statement_, parameterBinds_.data()) != 0)
                FailWith(statement_);
            if (mysql_stmt_execute(statement_) != 0) FailWith(statement_);
        }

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

bool Query::Next() {
    if (ended_) return false;
    int status = mysql_stmt_fetch(statement_);
    if (status == 0 || status == MYSQL_DATA_TRUNCATED) return true;
    ended_ = true;
    if (status == MYSQL_NO_DATA) return false;
    // A connection lost while rows stream is told by the session alone.
    if (mysql_stmt_errno(statement_) == 0) FailWith(session_->mysql);
    FailWith(statement_);
}

size_t Query::Length(size_t column) const {
    if (isNull_[column]) return 0;
    return lengths_[column] < kColumnBytes ? lengths_[column] : kColumnBytes;
}

std::string Query::Text(size_t column) const { return std::string(View(column)); }

void Query::Expect(size_t columns, const char *what) const {
    if (buffers_.size() < columns)
        Fail(std::string("the server listed ") + what + " in " + std::to_string(buffers_.size()) + " columns, not " +
             std::to_string(columns));
}

namespace {

// The first names come as the server sends them, the rest read ahead and
// given in a sorted list's order.  Without a server-side cursor the
// server sends the listing as it reads its catalog's result, with no
// second copy of it to keep and no round trip per batch: on 200,000 names
// a fifth less time than through a cursor.
class Names final : public ListOrderedNames, public PendingReply {
public:
    Names(const SessionPtr &session, const char *sql) : session_(session), query_(session, sql, {}) {
        query_.Expect(1, "the names");
        session_->pending = this;
        streaming_ = true;
    }

    ~Names() override {
        if (!streaming_) return;
        // Read off the rest, so that the session is free for its next command.
        Release();
        try {
            while (query_.Next()) {
            }
        } catch (const Failure &) {
            // the session is lost: nothing is left to read
        }
    }
    Names(const Names &) = delete;
    Names &operator=(const Names &) = delete;

    // Every row still on its way, for another command; a failure is the
    // listing's to give after the names before it.
    void TakeIn() override {
        Release();
        holding_ = true;
        try {
            while (query_.Next()) {
                held_.append(query_.Data(0), query_.Length(0));
                heldEnds_.push_back(held_.size());
            }
        } catch (const Failure &failure) {
            heldFailure_ = failure.text;
        }
    }

private:
    bool ReadName(std::string &text) override {
        if (holding_) return ReadHeld(text);
        if (!streaming_) return false;
        bool more = false;
        try {
            more = query_.Next();
        } catch (const Failure &) {
            Release();
            throw;
        }
        if (!more) {
            Release();
            return false;
        }
        text.append(query_.Data(0), query_.Length(0));
        return true;
    }

    bool ReadHeld(std::string &text) {
        if (heldAt_ < heldEnds_.size()) {
            size_t start = heldAt_ == 0 ? 0 : heldEnds_[heldAt_ - 1];
            text.append(held_, start, heldEnds_[heldAt_] - start);
            ++heldAt_;
            return true;
        }
        holding_ = false;
        std::string().swap(held_);
        std::vector<size_t>().swap(heldEnds_);
        if (!heldFailure_.empty()) Fail(std::exchange(heldFailure_, std::string()));
        return false;
    }

    void Release() {
        streaming_ = false;
        if (session_->pending == this) session_->pending = nullptr;
    }

    SessionPtr session_;
    Query query_;
    bool streaming_ = false;  // the session is ours until the last row
    bool holding_ = false;    // the rest was taken in
    std::string held_;
    std::vector<size_t> heldEnds_;
    size_t heldAt_ = 0;
    std::string heldFailure_;
};

// A table has at most 4,096 columns, so its fields come whole.  The first
// row is read already, to tell an unknown table.
class Fields : public FieldStream {
public:
    Fields(const SessionPtr &session, const std::string &table)
        : query_(session, kListFields, {table, table}, Reading::kWhole), pending_(query_.Next()) {
        query_.Expect(kFieldColumns, "the fields");
    }

    bool Empty() const { return !pending_; }

    bool Next(FieldRecord &field) override {
        if (!pending_ && !query_.Next()) return false;
        pending_ = false;
        Cell cells[kFieldColumns];
        for (size_t i = 0; i < kFieldColumns; ++i) cells[i] = {query_.View(i), query_.IsNull(i)};
        DecodeFieldRow(cells, kFieldColumns, field);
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
