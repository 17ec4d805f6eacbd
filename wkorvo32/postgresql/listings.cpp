#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "front/socket_wait.h"
#include "postgresql/copy_row.h"
#include "postgresql/engine.h"
#include "postgresql/queries.h"
#include "wkorvo32.h"

namespace korvo::postgresql {

namespace {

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
    Cursor(SessionPtr session, const char *sql, const std::vector<std::string> &values)
        : session_(std::move(session)) {
        session_->Settle();
        PGconn *conn = session_->conn;
        name_ = "korvo_cursor_" + std::to_string(++session_->cursorsMade);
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
    int batchRows_ = 0;  // asked for in the current batch
    int nextRows_ = 0;   // asked for in the latest FETCH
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
    // options: COPY's own, such as "WITH (NULL '')".
    RowStream(SessionPtr session, const std::string &sql, const char *options = "")
        : session_(std::move(session)) {
        session_->Settle();
        PGconn *conn = session_->conn;
        const std::string copy = "COPY (" + sql + ") TO STDOUT " + options;
        if (PQsendQuery(conn, copy.c_str()) != 1) FailWith(conn, nullptr);
        QueryResult started = AwaitResult(conn);
        if (!started || PQresultStatus(started.get()) != PGRES_COPY_OUT) {
            AwaitReply(conn);  // the rest of the command's results
            FailWith(conn, started.get());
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
            AwaitReply(conn);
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
    void Stop() {
        open_ = false;
        if (session_->pending == this) session_->pending = nullptr;
    }

    SessionPtr session_;
    bool open_ = false;
    char *copyRow_ = nullptr;   // the row as libpq gave it
    CopyRow row_;  // the current row, libpq's or a held one
    std::unique_ptr<std::vector<std::string>> held_;  // rows taken in for another command
    size_t heldAt_ = 0;
    std::string failure_;
};

class Names : public NameStream {
public:
    Names(SessionPtr session, const char *sql) : rows_(std::move(session), sql) {}

    bool Next(std::string &name) override {
        if (!rows_.Next()) return false;
        name = rows_.Column(0);
        return true;
    }

private:
    RowStream rows_;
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

// Which listed names need their schema on the user's search path, from
// kPathShadows: the path's schemas by position, the listed schemas by
// oid, and the names that a schema of the path has, with the first
// position that has them.
class PathShadows {
public:
    struct Schema {
        std::string name;
        long position = -1;  // on the search path; -1 when not on it
    };

    explicit PathShadows(Session &session) {
        session.Settle();
        QueryResult rows = Run(session.conn, kPathShadows, {session.searchPath});
        std::unordered_map<std::string, long> positions;
        std::vector<std::pair<long long, std::string>> listed;
        for (int i = 0; i < PQntuples(rows.get()); ++i) {
            const char kind = PQgetvalue(rows.get(), i, 0)[0];
            const long long number = std::atoll(PQgetvalue(rows.get(), i, 2));
            if (kind == 'n') {
                listed.emplace_back(number, Text(rows.get(), i, 1));
                continue;
            }
            auto [at, added] = (kind == 's' ? positions : names_).emplace(Text(rows.get(), i, 1), long(number));
            if (!added) at->second = std::min(at->second, long(number));
            if (kind == 'r') Mark(at->first);
        }
        for (auto &[oid, name] : listed) {
            auto path = positions.find(name);
            Schema &schema = schemas_[oid];
            schema.position = path == positions.end() ? -1 : path->second;
            schema.name = std::move(name);
            if (schema.position >= 0 && (common_ == nullptr || schema.position < common_->position)) {
                common_ = &schema;
                commonOid_ = oid;
            }
        }
    }

    // The schema the listing leaves out of its rows (0: none).
    long long CommonOid() const { return commonOid_; }

    // The schema of a listed row, from its oid column; null for one made
    // after kPathShadows ran (the listing is then of the catalog as it was).
    const Schema *SchemaOf(std::string_view oid) {
        if (oid.empty()) return common_;
        if (last_ != nullptr && oid == lastOid_) return last_;
        // An oid is a number from 0 to 2^32 - 1; anything else is a reply
        // that cannot be read, not a schema made since.
        uint32_t number = 0;
        auto [end, error] = std::from_chars(oid.data(), oid.data() + oid.size(), number);
        if (error != std::errc() || end != oid.data() + oid.size())
            Fail("the server listed a table with a schema oid that is not one: \"" +
                 std::string(oid.substr(0, 40)) + "\"");
        auto found = schemas_.find(number);
        lastOid_.assign(oid);
        last_ = found == schemas_.end() ? nullptr : &found->second;
        return last_;
    }

    // False when the name alone finds the relation.  (A name of a length
    // and first byte that no shadowing name has is not looked up.)
    bool NeedsSchema(const char *name, int nameLength, const Schema &schema) {
        if (schema.position < 0) return true;
        if (names_.empty() || !Marked(name, size_t(nameLength))) return false;
        auto earlier = names_.find(key_.assign(name, size_t(nameLength)));
        return earlier != names_.end() && earlier->second < schema.position;
    }

private:
    static constexpr size_t kLengths = 64;
    void Mark(const std::string &name) {
        if (name.size() < kLengths) starts_[name.size()].set(static_cast<unsigned char>(name[0]));
        else longNames_ = true;
    }
    bool Marked(const char *name, size_t length) const {
        if (length >= kLengths) return longNames_;
        return length > 0 && starts_[length].test(static_cast<unsigned char>(name[0]));
    }

    std::unordered_map<long long, Schema> schemas_;  // the listed ones, by oid
    std::unordered_map<std::string, long> names_;
    std::bitset<256> starts_[kLengths];  // of names_, by length
    bool longNames_ = false;
    std::string key_;
    const Schema *common_ = nullptr;  // the first of the path that is listed
    long long commonOid_ = 0;
    std::string lastOid_;  // rows mostly come in runs of one schema
    const Schema *last_ = nullptr;
};

// kListTables for the schema it leaves out of its rows.
std::string TablesListing(long long commonOid) {
    std::string literal = "'";
    literal += std::to_string(commonOid);
    literal += "'::pg_catalog.oid";
    return WithPlaceholder(kListTables, kListTablesCommon, literal);
}

// Table names as PostgreSQL writes them, with the schema where the
// search path does not find them by name alone.
class TableNames : public NameStream {
public:
    explicit TableNames(const SessionPtr &session)
        : session_(session), shadows_(*session),
          rows_(session, TablesListing(shadows_.CommonOid()), "WITH (NULL '')") {}

    bool Next(std::string &name) override {
        for (;;) {
            if (!rows_.Next()) return false;
            const PathShadows::Schema *schema = shadows_.SchemaOf(rows_.Column(1));
            if (schema == nullptr) continue;
            const std::string_view relation = rows_.Column(0);
            const int relationLength = int(relation.size());
            name.clear();
            if (shadows_.NeedsSchema(relation.data(), relationLength, *schema)) {
                AppendQuoted(name, schema->name.data(), int(schema->name.size()), session_->quotedKeywords);
                name += '.';
            }
            AppendQuoted(name, relation.data(), relationLength, session_->quotedKeywords);
            return true;
        }
    }

private:
    SessionPtr session_;
    PathShadows shadows_;
    RowStream rows_;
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
