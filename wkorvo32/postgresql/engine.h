// The PostgreSQL engine's private parts, over libpq.
#pragma once

#include <libpq-fe.h>

#include <bitset>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine_common/connection.h"
#include "engine_common/waits.h"

namespace korvo::postgresql {

struct ResultClearer {
    void operator()(PGresult *result) const { PQclear(result); }
};
using QueryResult = std::unique_ptr<PGresult, ResultClearer>;

// The key words that quote_ident quotes.  Most names cannot be one: no
// key word of their length begins or ends as they do, which two bits tell
// without a look-up.
class KeywordSet {
public:
    void Add(const std::string &word) {
        if (word.empty() || word.size() >= kLengths || !Ascii(word.front()) || !Ascii(word.back())) return;
        words_.insert(word);
        starts_[word.size()].set(static_cast<unsigned char>(word.front()));
        ends_[word.size()].set(static_cast<unsigned char>(word.back()));
    }
    bool Contains(const char *text, size_t length) const {
        if (length == 0 || length >= kLengths || !Ascii(text[0]) || !Ascii(text[length - 1])) return false;
        if (!starts_[length].test(static_cast<unsigned char>(text[0])) ||
            !ends_[length].test(static_cast<unsigned char>(text[length - 1])))
            return false;
        return words_.count(std::string(text, length)) != 0;
    }
    bool empty() const { return words_.empty(); }

private:
    static constexpr size_t kLengths = 64;
    static bool Ascii(char c) { return static_cast<unsigned char>(c) < 128; }

    std::unordered_set<std::string> words_;
    std::bitset<128> starts_[kLengths];
    std::bitset<128> ends_[kLengths];
};

// One server session.  Listings read through cursors inside one read-only
// transaction, which stays open while any cursor does.  The session's own
// search path is empty; the user's is kept for naming relations.
struct Session {
    explicit Session(PGconn *connection) : conn(connection) {}
    ~Session() { PQfinish(conn); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    PGconn *conn;
    // The set-up (kSessionSetUp) has run and stayed: it goes in front of
    // the session's first command, and again after one that failed.
    bool setUp = false;
    std::string searchPath;  // the schemas, as a name[] literal
    KeywordSet quotedKeywords;  // read with the first table listing
    int openCursors = 0;
    int cursorsMade = 0;
    bool transactionFailed = false;
    PendingReply *pending = nullptr;
    // The password the session logged in with, when the user typed it or
    // the name held it: another database's session needs it too.
    std::shared_ptr<Secret> password;

    // Makes the connection free for a command of its own.
    void Settle() {
        if (pending != nullptr) pending->TakeIn();
    }
};
using SessionPtr = std::shared_ptr<Session>;

using Parameters = std::vector<std::pair<std::string, std::string>>;

// connect.cpp: the engine's entry, as every engine's (front/engine_table.h).
std::unique_ptr<Connection> Connect(const Target &target);

// connect.cpp
// setUpNow: runs the set-up before it returns, else leaves it to the first command.
SessionPtr OpenSession(const Parameters &parameters, const std::shared_ptr<Secret> &password, bool setUpNow = true);

// wait.cpp: every wait for the server ends, within the bounds of
// engine_common/waits.h.  A session whose server did not answer in time is
// left closed: later commands on it fail at once.
// Completes PQconnectStartParams' connection; leaves it non-blocking.
// Sets *encrypted once the link is over TLS, which a failed login no
// longer tells.
void FinishConnecting(PGconn *conn, bool *encrypted = nullptr);
// While one lives on the thread, the waits for replies end by the
// deadline of the connect it saw finish: a host that logs the client in
// and then goes silent costs the connect time-out, not a reply's.
class OpeningSession {
public:
    OpeningSession();
    ~OpeningSession();
    OpeningSession(const OpeningSession &) = delete;
    OpeningSession &operator=(const OpeningSession &) = delete;
};
// Sends what the command just queued and returns its last result.
QueryResult AwaitReply(PGconn *conn);
// Sends what the command just queued and returns its next result;
// null once the command is done.
QueryResult AwaitResult(PGconn *conn);
// The next row of a COPY ... TO STDOUT, as PQgetCopyData gives it: its
// length (the row in *row, freed with PQfreemem), -1 at the end, -2 when
// it failed.
int AwaitCopyRow(PGconn *conn, char **row);

// errors.cpp
[[noreturn]] void FailWith(PGconn *conn, const PGresult *result);

// transport.cpp
// Statements sent together in one pipeline, each with its parameters;
// their results in order.  Throws the first failure, once every result is in.
struct Statement {
    std::string sql;
    std::vector<std::string> values;
};
std::vector<QueryResult> RunTogether(PGconn *conn, const std::vector<Statement> &statements);
// Runs the session's set-up on its own, unless it already ran.
void EnsureSetUp(Session &session);
// Keeps what the set-up's row says: the user's search path.
void TakeSetUp(Session &session, const PGresult *row);
// Runs a command or query; throws Failure unless it succeeded.
QueryResult Run(PGconn *conn, const char *sql, const std::vector<std::string> &values = {});

// listings.cpp
std::unique_ptr<NameStream> ListNames(const SessionPtr &session, const char *sql);
std::unique_ptr<NameStream> ListTablesOf(const SessionPtr &session);
std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &table);

// types.cpp
struct ColumnType {
    std::string typeName;  // of the base type, through domains; empty for a type not pg_catalog's nor citext
    int typeModifier = -1;
    int storageLength = -1;
    bool generated = false;  // identity or serial
};
void DescribeType(const ColumnType &column, FieldRecord &field);

}  // namespace korvo::postgresql
