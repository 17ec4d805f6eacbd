#include <array>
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

// An identifier as quote_ident writes it: as it is when it is lower-case
// letters, digits and underscores, starts with no digit and is no key word
// that needs quotes; else in double quotes, with "" for a quote.
// (The characters are looked up in a table: hundreds of thousands of names
// go through here, and tests of ranges cost three times as much.)
constexpr std::array<bool, 256> kPlainCharacters = [] {
    std::array<bool, 256> plain{};
    for (int c = 'a'; c <= 'z'; ++c) plain[c] = true;
    for (int c = '0'; c <= '9'; ++c) plain[c] = true;
    plain['_'] = true;
    return plain;
}();

void AppendQuoted(std::string &out, const char *identifier, int length, const KeywordSet &quotedKeywords) {
    bool plain = length > 0 && !(identifier[0] >= '0' && identifier[0] <= '9');
    for (int i = 0; i < length; ++i) plain &= kPlainCharacters[static_cast<unsigned char>(identifier[i])];
    if (plain && !quotedKeywords.Contains(identifier, size_t(length))) {
        out.append(identifier, length);
        return;
    }
    out += '"';
    for (int i = 0; i < length; ++i) {
        if (identifier[i] == '"') out += '"';
        out += identifier[i];
    }
    out += '"';
}

// Table names as PostgreSQL writes them, with the schema where the
// listing gives one.
class TableNames : public NameStream {
public:
    explicit TableNames(const SessionPtr &session)
        : session_(session), cursor_(session, kListTables, {session->searchPath}) {}

    bool Next(std::string &name) override {
        int row = 0;
        const PGresult *batch = cursor_.NextRow(row);
        if (batch == nullptr) return false;
        name.clear();
        if (!PQgetisnull(batch, row, 1)) {
            AppendQuoted(name, PQgetvalue(batch, row, 1), PQgetlength(batch, row, 1), session_->quotedKeywords);
            name += '.';
        }
        AppendQuoted(name, PQgetvalue(batch, row, 0), PQgetlength(batch, row, 0), session_->quotedKeywords);
        return true;
    }

private:
    SessionPtr session_;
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

// The parts of a name written as PostgreSQL reads one: identifiers
// separated by dots, each either in double quotes (with "" for a quote)
// or bare and folded to lower case.  False when the text is not one.
bool SplitName(const std::string &text, std::vector<std::string> &parts) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c & 0x80) != 0;
    };
    parts.clear();
    size_t i = 0;
    for (;;) {
        while (i < text.size() && space(text[i])) ++i;
        std::string part;
        if (i < text.size() && text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size()) return false;
                if (text[i] == '"' && (i + 1 == text.size() || text[i + 1] != '"')) break;
                if (text[i] == '"') ++i;
                part += text[i];
            }
            ++i;
            if (part.empty()) return false;
        } else {
            if (i == text.size() || !letter(text[i])) return false;
            for (; i < text.size() && (letter(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '$'); ++i)
                part += text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        }
        parts.push_back(part);
        while (i < text.size() && space(text[i])) ++i;
        if (i == text.size()) return true;
        if (text[i] != '.') return false;
        ++i;
    }
}

bool Found(PGconn *conn, const char *sql, const std::vector<std::string> &values, std::string &oid) {
    QueryResult found = Run(conn, sql, values);
    if (PQntuples(found.get()) == 0) return false;
    oid = Text(found.get(), 0, 0);
    return true;
}

// The relation a name means; returns its oid.  Every name the listing
// shows means its own relation: bare, the first of that name on the
// user's search path; else schema and relation, each quoted where it needs
// it, read as PostgreSQL reads them.  Typed names get more: a bare one is
// first taken as it stands (Orders finds "Orders"), and any text that
// names nothing else, last, too (dotted.name finds public."dotted.name"
// when there is no schema dotted).
std::string Resolve(const Session &session, const std::string &name) {
    PGconn *conn = session.conn;
    std::string oid;
    bool bare = name.find('.') == std::string::npos && name.rfind('"', 0) != 0;
    if (bare && Found(conn, kRelationOnPath, {name, session.searchPath}, oid)) return oid;
    std::vector<std::string> parts;
    if (SplitName(name, parts)) {
        // database.schema.relation, in this database
        if (parts.size() == 3 && parts[0] == PQdb(conn)) parts.erase(parts.begin());
        bool tried = bare && parts.size() == 1 && parts[0] == name;
        if (parts.size() == 1 && !tried && Found(conn, kRelationOnPath, {parts[0], session.searchPath}, oid))
            return oid;
        if (parts.size() == 2 && Found(conn, kRelationInSchema, {parts[0], parts[1]}, oid)) return oid;
    }
    if (!bare && Found(conn, kRelationOnPath, {name, session.searchPath}, oid)) return oid;
    Fail("relation \"" + name + "\" does not exist");
}

}  // namespace

std::unique_ptr<NameStream> ListNames(const SessionPtr &session, const char *sql) {
    return std::make_unique<Names>(session, sql);
}

std::unique_ptr<NameStream> ListTablesOf(const SessionPtr &session) {
    if (session->quotedKeywords.empty()) {
        session->Settle();
        QueryResult words = Run(session->conn, kQuotedKeywords);
        for (int i = 0; i < PQntuples(words.get()); ++i) session->quotedKeywords.Add(Text(words.get(), i, 0));
    }
    return std::make_unique<TableNames>(session);
}

std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &table) {
    session->Settle();
    return std::make_unique<Fields>(session, Resolve(*session, table));
}

}  // namespace korvo::postgresql
