// The texts of failures: SQLGetDiagRec's first record as "SQLSTATE
// message", the components' names in brackets that drivers put before
// the message left off ("[unixODBC][Driver Manager]", "[ma-3.1.15]"), so
// that the front's cut to 159 bytes keeps what the driver said.  A
// driver's time-out (SQLSTATE HYT00, HYT01) reads as our own.  A driver
// that repeats the connection string in a message never shows its
// password: the password of the name, or the one typed into the login
// dialog, becomes "***".
#include "odbc/engine.h"

namespace korvo::odbc {

namespace {

std::string_view WithoutComponentNames(std::string_view message) {
    while (!message.empty() && message.front() == '[') {
        size_t close = message.find(']');
        if (close == std::string_view::npos) break;
        message.remove_prefix(close + 1);
    }
    while (!message.empty() && message.front() == ' ') message.remove_prefix(1);
    return message;
}

std::string Hidden(std::string text, const std::shared_ptr<const Secret> &password) {
    if (password == nullptr || password->empty()) return text;
    std::string_view secret(password->c_str(), password->size());
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

}  // namespace

Diagnostic ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    SQLRETURN code = SQLGetDiagRecW(handleType, handle, 1, state, &native, message,
                                    static_cast<SQLSMALLINT>(sizeof message / sizeof message[0]), &length);
    Diagnostic diagnostic;
    if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) return diagnostic;
    diagnostic.sqlState = Narrow(state, 5);
    size_t units = length < 0 ? 0 : static_cast<size_t>(length);
    if (units >= sizeof message / sizeof message[0]) units = sizeof message / sizeof message[0] - 1;
    diagnostic.message = Narrow(message, units);
    return diagnostic;
}

void FailWith(const Diagnostic &diagnostic, SQLSMALLINT handleType, const Session &session) {
    const std::string &sqlState = diagnostic.sqlState;
    if (sqlState.empty()) Fail("the ODBC driver failed without saying why");
    if (sqlState == "HYT00" || sqlState == "HYT01")
        Fail(NoAnswerWithin(sqlState == "HYT00" && handleType == SQL_HANDLE_DBC ? kConnectSeconds : kReplySeconds));
    Fail(Hidden(sqlState + " " + std::string(WithoutComponentNames(diagnostic.message)), session.password));
}

void FailWith(SQLSMALLINT handleType, SQLHANDLE handle, const Session &session) {
    FailWith(ReadDiagnostic(handleType, handle), handleType, session);
}

void Check(SQLRETURN code, SQLSMALLINT handleType, SQLHANDLE handle, const Session &session) {
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) return;
    if (code == SQL_INVALID_HANDLE) Fail("the ODBC driver lost its handle");
    FailWith(handleType, handle, session);
}

void FailNoDatabase() { Fail("No database selected"); }

void FailNoTable(const std::string &table) { Fail("table \"" + table + "\" does not exist"); }

}  // namespace korvo::odbc
