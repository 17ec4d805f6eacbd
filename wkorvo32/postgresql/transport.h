// How the PostgreSQL engine reads a query's rows: a cursor read batch by
// batch, or one COPY streamed a row at a time.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_common/socket_wait.h"
#include "postgresql/copy_row.h"
#include "postgresql/engine.h"
#include "postgresql/queries.h"

namespace korvo::postgresql {

// Rows per FETCH: the first batch small, so that the first rows come
// soon, then doubling to a bound: fewer round trips and executor starts
// on the server (200,000 names in 52 batches instead of 201), and memory
// bounded whatever the count.  Larger batches were slower on 200,000
// names (16,000 rows: a quarter slower than 4,000): the server then
// works through a batch while the library waits, instead of beside it.
constexpr int kFirstBatchRows = 1000;
constexpr int kLargestBatchRows = 4000;

// A cursor over a query, read batch by batch as the caller fetches.  The
// next batch is asked for as soon as a full one arrives, so that the server
// produces it while the caller works through the current one.
class Cursor final : public PendingReply {
public:
    // The transaction's start (for the first cursor open), the DECLARE and
    // the first FETCH go in one pipeline: one round trip.
    Cursor(SessionPtr session, const std::string &sql, const std::vector<std::string> &values)
        : session_(std::move(session)) {
        EnsureSetUp(*session_);
        PGconn *conn = session_->conn;
        name_ = "korvo_cursor_" + std::to_string(++session_->cursorsMade);
        std::vector<Statement> statements;
        if (session_->openCursors == 0) {
            statements.push_back({"BEGIN READ ONLY", {}});
            session_->transactionFailed = false;
        }
        statements.push_back({"DECLARE " + name_ + " NO SCROLL CURSOR FOR " + sql, values});
        statements.push_back({NextFetch(), {}});
        ++session_->openCursors;
        open_ = true;
        try {
            std::vector<QueryResult> results = RunTogether(conn, statements);
            ahead_ = std::move(results.back());
        } catch (...) {
            Release(false);
            throw;
        }
    }

    // True when the first batch came without a row.
    bool Empty() const { return !batch_ && ahead_ && PQntuples(ahead_.get()) == 0; }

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
        if (batch_ && PQntuples(batch_.get()) < batchRows_) {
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
        if (PQntuples(batch_.get()) == batchRows_) AskAhead();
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
    // The FETCH for the batch after the one just taken, which had
    // batchRows_ rows.
    std::string NextFetch() {
        nextRows_ = batchRows_ == 0 ? kFirstBatchRows : std::min(2 * batchRows_, kLargestBatchRows);
        return "FETCH FORWARD " + std::to_string(nextRows_) + " FROM " + name_;
    }

    void AskAhead() {
        session_->Settle();
        if (PQsendQuery(session_->conn, NextFetch().c_str()) == 1) {
            asked_ = true;
            session_->pending = this;
        }
    }

    QueryResult NextBatch() {
        TakeIn();
        if (!ahead_) {
            session_->Settle();
            QueryResult batch = Run(session_->conn, NextFetch().c_str());
            batchRows_ = nextRows_;
            return batch;
        }
        batchRows_ = nextRows_;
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
        bool last = --session_->openCursors == 0;
        if (!usable) return;
        // The transaction's end closes its cursors: one round trip.
        if (last) Quietly([&] { Run(conn, session_->transactionFailed ? "ROLLBACK" : "COMMIT"); });
        else if (!session_->transactionFailed) Quietly([&] { Run(conn, ("CLOSE " + name_).c_str()); });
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
    int batchRows_ = 0;  // asked for in the current batch
    int nextRows_ = 0;   // asked for in the latest FETCH
    QueryResult batch_;
    QueryResult ahead_;
    bool asked_ = false;
    int row_ = 0;
    bool open_ = false;
    bool failed_ = false;
};


inline std::string Text(const PGresult *result, int row, int column) {
    return std::string(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}


inline bool Flag(const PGresult *result, int row, int column) { return PQgetvalue(result, row, column)[0] == 't'; }
// A query's rows as the server streams them: one COPY of the query to the
// library, in COPY's text form, read a row at a time.  Without a cursor
// the server sends the whole listing in one go and never waits for the
// library to ask for more, and a row costs the library no result of its
// own; on 200,000 names the listing takes two thirds of the time that a
// cursor read in batches does.  COPY TO only reads, as the session's
// transactions do.  Another command on the session first takes in the rows
// still on their way and keeps their texts.
constexpr int kReadOffSeconds = 10;

class RowStream final : public PendingReply {
public:
    // options: COPY's own, such as "WITH (NULL '')".  before: statements
    // sent in the same message ahead of the COPY, whose results go to
    // *leading in order.  The session's set-up goes first when it has not
    // run yet: the whole message is one round trip.
    RowStream(SessionPtr session, const std::string &sql, const char *options = "", const std::string &before = "",
              std::vector<QueryResult> *leading = nullptr)
        : session_(std::move(session)) {
        session_->Settle();
        PGconn *conn = session_->conn;
        setsUp_ = !session_->setUp;
        std::string message = setsUp_ ? std::string(kSessionSetUp) + "; " : std::string();
        message += before;
        message += "COPY (" + sql + ") TO STDOUT " + options;
        if (PQsendQuery(conn, message.c_str()) != 1) FailWith(conn, nullptr);
        for (bool first = true;; first = false) {
            QueryResult started = AwaitResult(conn);
            ExecStatusType status = started ? PQresultStatus(started.get()) : PGRES_FATAL_ERROR;
            if (status == PGRES_COPY_OUT) break;
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                AwaitReply(conn);  // the rest of the command's results
                FailWith(conn, started.get());
            }
            if (first && setsUp_) TakeSetUp(*session_, started.get());
            else if (leading != nullptr) leading->push_back(std::move(started));
        }
        open_ = true;
        session_->pending = this;
    }

    // A listing freed before its end is read off, so that the session is
    // free for its next command, for kReadOffSeconds at most: a server
    // that is still sending then (one that streams without end) loses the
    // connection, and later commands fail at once.
    ~RowStream() {
        PQfreemem(copyRow_);
        if (!open_) return;
        Stop();
        PGconn *conn = session_->conn;
        try {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kReadOffSeconds);
            char *row = nullptr;
            for (size_t read = 1; AwaitCopyRow(conn, &row) > 0; ++read) {
                PQfreemem(row);
                if (read % 4096 == 0 && std::chrono::steady_clock::now() > until) {
                    // What is left on its way, then the end libpq sees.
                    if (PQsocket(conn) >= 0) ShutDownSocket(PQsocket(conn));
                    while (AwaitCopyRow(conn, &row) > 0) PQfreemem(row);
                    while (PGresult *result = PQgetResult(conn)) PQclear(result);
                    return;
                }
            }
            QueryResult ended = AwaitReply(conn);
            if (ended && PQresultStatus(ended.get()) == PGRES_COMMAND_OK) Ended();
        } catch (const Failure &) {
            // the session is closed: nothing is left to read
        }
    }
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    // Moves to the next row; false at the end.  Throws the failure that
    // ended the listing, once.
    bool Next() {
        PQfreemem(copyRow_);
        copyRow_ = nullptr;
        if (held_) {
            if (heldAt_ < held_->size()) {
                const std::string &row = (*held_)[heldAt_++];
                row_.Split(row.data(), row.size(), '\0');
                return true;
            }
            held_.reset();
        }
        if (!failure_.empty()) {
            std::string text = std::move(failure_);
            failure_.clear();
            Fail(text);
        }
        if (!open_) return false;
        PGconn *conn = session_->conn;
        int length;
        try {
            length = AwaitCopyRow(conn, &copyRow_);
        } catch (const Failure &) {
            Stop();
            throw;
        }
        if (length > 0) {
            row_.Parse(copyRow_, size_t(length));
            return true;
        }
        copyRow_ = nullptr;
        Stop();
        QueryResult ended = AwaitReply(conn);
        if (!ended || PQresultStatus(ended.get()) != PGRES_COMMAND_OK) FailWith(conn, ended.get());
        Ended();
        return false;
    }

    std::string_view Column(int column) const { return row_.Column(size_t(column)); }

    // Takes in every row still on its way, for another command: each row
    // its columns' texts, with a NUL between (no name holds one).
    void TakeIn() override {
        if (!open_) return;
        auto rows = std::make_unique<std::vector<std::string>>();
        try {
            while (Next()) {
                std::string &row = rows->emplace_back();
                for (size_t column = 0; column < row_.Columns(); ++column) {
                    if (column > 0) row += '\0';
                    row += Column(int(column));
                }
            }
        } catch (const Failure &failure) {
            failure_ = failure.text;  // the listing's to report, after the rows before it
        }
        held_ = std::move(rows);
        heldAt_ = 0;
    }

private:
    // The message's transaction committed: a set-up in it stays.  (One
    // that failed undid the set-up, which the next command then sends
    // again.)
    void Ended() {
        if (setsUp_) session_->setUp = true;
    }

    void Stop() {
        open_ = false;
        if (session_->pending == this) session_->pending = nullptr;
    }

    SessionPtr session_;
    bool open_ = false;
    bool setsUp_ = false;  // the set-up went in this message
    char *copyRow_ = nullptr;   // the row as libpq gave it
    CopyRow row_;  // the current row, libpq's or a held one
    std::unique_ptr<std::vector<std::string>> held_;  // rows taken in for another command
    size_t heldAt_ = 0;
    std::string failure_;
};

}  // namespace korvo::postgresql
