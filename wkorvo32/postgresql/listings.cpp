#include <cstdlib>
#include <cstring>

#include "postgresql/engine.h"
#include "postgresql/queries.h"
#include "wkorvo32.h"

namespace korvo::postgresql {

namespace {

// Rows per FETCH: few round trips, and memory bounded whatever the count.
constexpr int kBatchRows = 1000;

// A cursor over a query, read batch by batch as the caller fetches.  The
// next batch is asked for as soon as a full one arrives, so that the server
// produces it while the caller works through the current one.
class Cursor final : public PendingBatch {
public:
    Cursor(SessionPtr session, const char *sql, const std::vector<std::string> &values)
        : session_(std::move(session)) {
        session_->Settle();
        PGconn *conn = session_->conn;
        name_ = "korvo_cursor_" + std::to_string(++session_->cursorsMade);
        fetch_ = "FETCH FORWARD " + std::to_string(kBatchRows) + " FROM " + name_;
        if (session_->openCursors == 0) {
            Run(conn, "BEGIN READ ONLY");
            session_->transactionFailed = false;
        }
        ++session_->openCursors;
        open_ = true;
        try {
            Run(conn, ("DECLARE " + name_ + " NO SCROLL CURSOR FOR " + sql).c_str(), values);
        } catch (...) {
            Release(false);
            throw;
        }
    }

    ~Cursor() { Release(!failed_); }
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // The next row of the current batch, fetching another when it runs out.
    const PGresult *NextRow(int &row) {
        if (batch_ && ++row_ < PQntuples(batch_.get())) {
            row = row_;
            return batch_.get();
        }
        if (!open_) return nullptr;
        if (batch_ && PQntuples(batch_.get()) < kBatchRows) {
            batch_.reset();
            Release(true);
            return nullptr;
        }
        try {
            batch_ = NextBatch();
        } catch (...) {
            batch_.reset();
            failed_ = true;
            Release(false);
            throw;
        }
        row_ = 0;
        if (PQntuples(batch_.get()) == 0) {
            batch_.reset();
            Release(true);
            return nullptr;
        }
        if (PQntuples(batch_.get()) == kBatchRows) AskAhead();
        row = row_;
        return batch_.get();
    }

    // Takes in the batch asked for ahead, whatever became of it; throws
    // when the server does not answer in time.
    void TakeIn() override {
        if (!asked_) return;
        asked_ = false;
        if (session_->pending == this) session_->pending = nullptr;
        ahead_ = AwaitReply(session_->conn);
    }

private:
    void AskAhead() {
        session_->Settle();
        if (PQsendQuery(session_->conn, fetch_.c_str()) == 1) {
            asked_ = true;
            session_->pending = this;
        }
    }

    QueryResult NextBatch() {
        TakeIn();
        if (!ahead_) {
            session_->Settle();
            return Run(session_->conn, fetch_.c_str());
        }
        QueryResult batch = std::move(ahead_);
        if (PQresultStatus(batch.get()) != PGRES_TUPLES_OK) FailWith(session_->conn, batch.get());
        return batch;
    }

    // Closes the cursor and, with the last one, ends the transaction.
    // Failures here are dropped: the listing has ended either way.
    void Release(bool clean) {
        clean = Quietly([this] { TakeIn(); }) && clean;
        ahead_.reset();
        if (!open_) return;
        open_ = false;
        Quietly([this] { session_->Settle(); });
        PGconn *conn = session_->conn;
        if (!clean) session_->transactionFailed = true;
        bool usable = PQstatus(conn) == CONNECTION_OK;
        if (usable && !session_->transactionFailed) Quietly([&] { Run(conn, ("CLOSE " + name_).c_str()); });
        if (--session_->openCursors == 0 && usable)
            Quietly([&] { Run(conn, session_->transactionFailed ? "ROLLBACK" : "COMMIT"); });
    }

    // Runs a step whose failure changes nothing for the caller; false if it failed.
    template <typename Step>
    static bool Quietly(Step step) {
        try {
            step();
            return true;
        } catch (const Failure &) {
            return false;
        }
    }

    SessionPtr session_;
    std::string name_;
    std::string fetch_;
    QueryResult batch_;
    QueryResult ahead_;
    bool asked_ = false;
    int row_ = 0;
    bool open_ = false;
    bool failed_ = false;
};

std::string Text(const PGresult *result, int row, int column) {
    return std::string(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

bool Flag(const PGresult *result, int row, int column) { return PQgetvalue(result, row, column)[0] == 't'; }

class Names : public NameStream {
public:
    Names(SessionPtr session, const char *sql) : cursor_(std::move(session), sql, {}) {}

    bool Next(std::string &name) override {
        int row = 0;
        const PGresult *batch = cursor_.NextRow(row);
        if (batch == nullptr) return false;
        name = Text(batch, row, 0);
        return true;
    }

private:
    Cursor cursor_;
};


class Fields : public FieldStream {
public:
    Fields(SessionPtr session, const std::string &relation) : cursor_(std::move(session), kListFields, {relation}) {}

    bool Next(FieldRecord &field) override {
        int row = 0;
        const PGresult *batch = cursor_.NextRow(row);
        if (batch == nullptr) return false;
        field.name = Text(batch, row, 0);
        ColumnType column;
        column.typeName = Text(batch, row, 1);
        column.typeModifier = std::atoi(PQgetvalue(batch, row, 2));
        column.storageLength = std::atoi(PQgetvalue(batch, row, 3));
        column.generated = Flag(batch, row, 5);
        DescribeType(column, field);
        field.flags = (Flag(batch, row, 4) ? FLAG_NOT_NULL : 0u) | (Flag(batch, row, 6) ? FLAG_KEY : 0u);
        return true;
    }

private:
    Cursor cursor_;
};

const char kRelationKinds[] = "c.relkind IN ('r', 'v', 'm', 'f', 'p')";

// The relation a name means, as the listing shows names: first a relation
// the search path reaches, then schema.relation split at any dot, then
// whatever the server itself makes of the name.  Returns its oid.
std::string Resolve(PGconn *conn, const std::string &name) {
    std::string visible = std::string("SELECT c.oid FROM pg_catalog.pg_class c WHERE c.relname = $1 AND ") +
                          kRelationKinds + " AND pg_catalog.pg_table_is_visible(c.oid) LIMIT 1";
    QueryResult found = Run(conn, visible.c_str(), {name});
    if (PQntuples(found.get()) > 0) return Text(found.get(), 0, 0);

    std::string qualified = std::string(
                                "SELECT c.oid FROM pg_catalog.pg_class c "
                                "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                "WHERE n.nspname = $1 AND c.relname = $2 AND ") +
                            kRelationKinds + " LIMIT 1";
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
        found = Run(conn, qualified.c_str(), {name.substr(0, dot), name.substr(dot + 1)});
        if (PQntuples(found.get()) > 0) return Text(found.get(), 0, 0);
    }

    // A name the server cannot even parse is no relation either.
    try {
        found = Run(conn, "SELECT pg_catalog.to_regclass($1)::oid", {name});
        if (PQntuples(found.get()) > 0 && !PQgetisnull(found.get(), 0, 0)) return Text(found.get(), 0, 0);
    } catch (const Failure &) {
        if (PQstatus(conn) != CONNECTION_OK) throw;
    }
    Fail("relation \"" + name + "\" does not exist");
}

}  // namespace

std::unique_ptr<NameStream> ListNames(const SessionPtr &session, const char *sql) {
    return std::make_unique<Names>(session, sql);
}

std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &table) {
    session->Settle();
    return std::make_unique<Fields>(session, Resolve(session->conn, table));
}

}  // namespace korvo::postgresql
