// The ODBC engine's private parts, over a driver manager: unixODBC on
// Linux, the system's ODBC32 on Windows.  Every call into the driver runs
// on the session's own thread (wait.cpp), so that a driver that never
// returns costs the caller its bound and no more.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_common/connection.h"
#include "engine_common/waits.h"

namespace korvo::odbc {

// connect.cpp: the engine's entry, as every engine's (front/engine_table.h).
std::unique_ptr<Connection> Connect(const Target &target);

// wait.cpp: our bounds, the same as the server engines'
// (engine_common/waits.h): 10 s to connect, 30 s for each reply.  The
// driver is told them too (SQL_ATTR_LOGIN_TIMEOUT, SQL_ATTR_QUERY_TIMEOUT,
// SQL_ATTR_CONNECTION_TIMEOUT); where it ignores them, the wait on the
// session's thread ends at the bound anyway.

// A thread that makes the driver's calls one job at a time.  Run() waits
// for a copy of the job at most the given seconds; past them it fails
// with NoAnswerWithin and the thread is left to the driver, for good.  A
// job therefore holds only copies and shared holds of what it uses, never
// references to the caller's locals: it may outlive the call.
class CallThread {
public:
    CallThread();
    ~CallThread();
    CallThread(const CallThread &) = delete;
    CallThread &operator=(const CallThread &) = delete;

    void Run(const std::function<void()> &job, int seconds);
    // A job was left to the driver: nothing more runs here.
    bool Stuck() const;
    bool OnThread() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// text.cpp: ODBC's wide texts (UTF-16) and ours (UTF-8).
using WideText = std::basic_string<SQLWCHAR>;
// A driver with the narrow calls alone gets our texts through the driver
// manager's conversion, which unixODBC makes in the process's locale; in
// the C locale it keeps the low byte of each unit it cannot convert (what
// the driver gives back it reads as UTF-8).  For such a driver ("bytes")
// each UTF-8 byte of a text we pass travels as one unit, so that the
// driver gets it unchanged.
WideText Wide(std::string_view text, bool bytes = false);
std::string Narrow(const SQLWCHAR *text, size_t length);
// Text in a connection string's value: braced where it needs to be.
std::string ConnectionValue(std::string_view value);
// The attributes of a connection string, keys in upper case.
struct Attribute {
    std::string key;
    std::string value;
};
std::vector<Attribute> ConnectionAttributes(std::string_view text);
// The string without the value of a password attribute (PWD, PASSWORD).
std::string WithoutPassword(std::string_view text);

// One connection to a data source.
struct Session {
    Session() = default;
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Runs job on the session's thread within the bound; once a job has
    // been abandoned, fails at once.  Takes in a pending reply first.
    void Call(const std::function<void()> &job, int seconds = kReplySeconds);
    void Settle();

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    CallThread thread;
    PendingReply *pending = nullptr;
    // What error texts must never show: the password of the name's string
    // or the one typed into the login dialog; null: none.
    std::shared_ptr<const Secret> password;
    // Names in listings: a table in this schema is listed bare.
    std::string defaultSchema;
    bool catalogs = true;          // the driver names catalogs
    bool setsCatalog = true;       // SQL_ATTR_CURRENT_CATALOG works
    std::string patternEscape;     // SQL_SEARCH_PATTERN_ESCAPE
    bool bytes = false;            // the driver has the narrow calls alone
    std::string internalPrefix;    // the engine's own tables, left out
};
using SessionPtr = std::shared_ptr<Session>;

// A statement handle of a session, freed on its thread.
class Statement {
public:
    explicit Statement(SessionPtr session);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    SQLHSTMT handle() const { return stmt_; }
    Session &session() const { return *session_; }

private:
    SessionPtr session_;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

// errors.cpp: SQLGetDiagRec's first record, "SQLSTATE message" with the
// components' bracketed names left off; a time-out as our own text; the
// session's password never in it.
struct Diagnostic {
    std::string sqlState;  // empty: the driver gave none
    std::string message;
};
Diagnostic ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle);
[[noreturn]] void FailWith(const Diagnostic &diagnostic, SQLSMALLINT handleType, const Session &session);
[[noreturn]] void FailWith(SQLSMALLINT handleType, SQLHANDLE handle, const Session &session);
// Checks a return code: SQL_SUCCESS and SQL_SUCCESS_WITH_INFO pass.
void Check(SQLRETURN code, SQLSMALLINT handleType, SQLHANDLE handle, const Session &session);
[[noreturn]] void FailNoDatabase();
[[noreturn]] void FailNoTable(const std::string &table);

// listings.cpp
std::unique_ptr<NameStream> ListCatalogs(const SessionPtr &session, const std::string &current);
std::unique_ptr<NameStream> ListTablesOf(const SessionPtr &session, const std::string &catalog);
std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &catalog,
                                          const std::string &table);

// types.cpp: SQLColumns' DATA_TYPE, COLUMN_SIZE, TYPE_NAME and COLUMN_DEF
// to a field's code and length.
struct ColumnType {
    SQLSMALLINT dataType = 0;
    long long columnSize = -1;  // -1 when NULL
    std::string typeName;
    std::string defaultValue;
};
void DescribeType(const ColumnType &column, FieldRecord &field);

}  // namespace korvo::odbc
