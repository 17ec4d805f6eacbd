// Connecting through the driver manager: SQLDriverConnect with the typed
// data source or connection string, the profile's user as UID where the
// string names none.  On Windows the active window is passed, so that the
// driver's own dialog can complete a missing login; where the driver
// cannot prompt (on Linux), a login it refuses for want of a password, or
// for a password typed, is retried with one asked through the library's
// login dialog.  The session is made read-only as ODBC says
// (SQL_ATTR_ACCESS_MODE, which many drivers take as a hint only) and as
// the engine behind the driver says, where we know how.
#include <algorithm>
#include <utility>

#include "odbc/engine.h"

namespace korvo::odbc {

namespace {

constexpr SQLSMALLINT kInfoUnits = 512;

bool HasKey(const std::vector<Attribute> &attributes, std::initializer_list<const char *> keys) {
    for (const Attribute &attribute : attributes)
        for (const char *key : keys)
            if (attribute.key == key) return true;
    return false;
}

std::string PasswordOf(const std::vector<Attribute> &attributes) {
    for (const Attribute &attribute : attributes)
        if (attribute.key == "PWD" || attribute.key == "PASSWORD") return attribute.value;
    return "";
}

std::string InfoText(const Session &session, SQLUSMALLINT item) {
    SQLWCHAR text[kInfoUnits] = {};
    SQLSMALLINT bytes = 0;
    SQLRETURN code = SQLGetInfoW(session.dbc, item, text, sizeof text, &bytes);
    if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) return "";
    size_t units = std::min<size_t>(bytes < 0 ? 0 : static_cast<size_t>(bytes) / sizeof(SQLWCHAR), kInfoUnits - 1);
    return Narrow(text, units);
}

void RunSql(Session &session, const char *sql) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, session.dbc, &stmt), SQL_HANDLE_DBC, session.dbc, session);
    WideText text = Wide(sql);
    SQLRETURN code = SQLExecDirectW(stmt, text.data(), SQL_NTS);
    if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO && code != SQL_NO_DATA) {
        try {
            FailWith(SQL_HANDLE_STMT, stmt, session);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw;
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// The engine's own read-only session and the schema a bare name means, by
// the name the driver gives its engine.
struct EngineRule {
    const char *dbmsPrefix;
    const char *readOnly;
    const char *schemaQuery;  // null: tables have no schema, or all come with it
    const char *internalPrefix;  // the engine's own tables that the driver lists
};

const EngineRule kEngineRules[] = {
    {"PostgreSQL", "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", "SELECT current_schema()", ""},
    {"MariaDB", "SET SESSION TRANSACTION READ ONLY", nullptr, ""},
    {"MySQL", "SET SESSION TRANSACTION READ ONLY", nullptr, ""},
    {"SQLite", "PRAGMA query_only = 1", nullptr, "sqlite_"},
    {"Microsoft SQL Server", nullptr, "SELECT SCHEMA_NAME()", ""},
};

std::string FirstValue(Session &session, const char *sql) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, session.dbc, &stmt), SQL_HANDLE_DBC, session.dbc, session);
    WideText text = Wide(sql);
    std::string value;
    SQLRETURN code = SQLExecDirectW(stmt, text.data(), SQL_NTS);
    if ((code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) && SQL_SUCCEEDED(SQLFetch(stmt))) {
        SQLWCHAR buffer[kInfoUnits] = {};
        SQLLEN bytes = 0;
        if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_WCHAR, buffer, sizeof buffer, &bytes)) && bytes > 0)
            value = Narrow(buffer, std::min<size_t>(static_cast<size_t>(bytes) / sizeof(SQLWCHAR), kInfoUnits - 1));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return value;
}

// Whether "ü€" reaches the driver and comes back as it went, through
// SQLNativeSql, which gives back the text it is given: it does through a
// driver with the wide calls, and through a narrow one where the driver
// manager converts to UTF-8.  A driver without SQLNativeSql is taken as
// wide.
bool WideTextsRoundTrip(Session &session) {
    SQLWCHAR probe[] = {0xFC, 0x20AC, 0};
    SQLWCHAR back[8] = {};
    SQLINTEGER length = 0;
    SQLRETURN code = SQLNativeSqlW(session.dbc, probe, 2, back, 8, &length);
    if (!SQL_SUCCEEDED(code)) return true;
    return length == 2 && back[0] == probe[0] && back[1] == probe[1];
}

// What the session needs to know of its driver, once connected.
void Settle(Session &session) {
    session.bytes = !WideTextsRoundTrip(session);
    SQLSetConnectAttrW(session.dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLSetConnectAttrW(session.dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(kReplySeconds), 0);
    std::string dbms = InfoText(session, SQL_DBMS_NAME);
    for (const EngineRule &rule : kEngineRules) {
        if (dbms.rfind(rule.dbmsPrefix, 0) != 0) continue;
        if (rule.readOnly != nullptr) RunSql(session, rule.readOnly);
        if (rule.schemaQuery != nullptr) session.defaultSchema = FirstValue(session, rule.schemaQuery);
        session.internalPrefix = rule.internalPrefix;
        break;
    }
    session.catalogs = InfoText(session, SQL_CATALOG_NAME) != "N";
    session.patternEscape = InfoText(session, SQL_SEARCH_PATTERN_ESCAPE);
}

#ifdef _WIN32
// The window the driver's dialog belongs to, if the caller has one.
HWND PromptWindow() { return GetActiveWindow(); }
#else
void *PromptWindow() { return nullptr; }
#endif

// A text that is wiped when its last holder lets it go: the connection
// string with a typed password, which the job on the session's thread
// may hold past a call that gave up waiting for it.
struct WipedText {
    std::string text;
    ~WipedText() { Wipe(text); }
};

// The string for one attempt: the typed password added as PWD, braced.
std::shared_ptr<WipedText> AttemptString(const std::string &connection, const Secret *typed) {
    auto attempt = std::make_shared<WipedText>();
    if (typed == nullptr) {
        attempt->text = connection;
        return attempt;
    }
    attempt->text.reserve(connection.size() + 2 * typed->size() + 8);
    attempt->text = connection;
    if (!attempt->text.empty() && attempt->text.back() != ';') attempt->text += ';';
    attempt->text += "PWD={";
    for (const char *c = typed->c_str(); *c != '\0'; ++c) {
        attempt->text += *c;
        if (*c == '}') attempt->text += '}';
    }
    attempt->text += '}';
    return attempt;
}

// A failed SQLDriverConnect that a password could mend: the driver's
// SQLSTATE for a refused login (28000, 28P01), or psqlODBC's, which
// reports libpq's words under 08001.
enum class Refusal { kOther, kNoPassword, kWrongPassword };

Refusal RefusalOf(const Diagnostic &diagnostic, bool passwordGiven) {
    const std::string &text = diagnostic.message;
    auto says = [&text](const char *words) { return text.find(words) != std::string::npos; };
    if (says("no password supplied") || says("(using password: NO)")) return Refusal::kNoPassword;
    bool refused = diagnostic.sqlState == "28000" || diagnostic.sqlState == "28P01" ||
                   says("password authentication failed");
    if (!refused) return Refusal::kOther;
    // Some plugins (MariaDB's ed25519) answer "using password: YES" even
    // to an empty one: without a password of ours, a refusal is for want
    // of one.
    return passwordGiven ? Refusal::kWrongPassword : Refusal::kNoPassword;
}

struct ConnectOutcome {
    bool connected = false;
    Diagnostic diagnostic;
};

SessionPtr OpenSession(const std::string &connection, const std::shared_ptr<const Secret> &password,
                       const Secret *typed, Diagnostic *refusal = nullptr) {
    auto session = std::make_shared<Session>();
    session->password = password;
    SessionPtr held = session;
    session->Call(
        [held] {
            Session &s = *held;
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s.env)))
                Fail("the ODBC driver manager cannot be started");
            SQLSetEnvAttr(s.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            Check(SQLAllocHandle(SQL_HANDLE_DBC, s.env, &s.dbc), SQL_HANDLE_ENV, s.env, s);
            SQLSetConnectAttrW(s.dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kConnectSeconds), 0);
        },
        kReplySeconds);
    // The string with a typed password, and the completed string the
    // driver hands back (which may hold a password), are wiped as soon as
    // the driver has them.
    std::shared_ptr<WipedText> attempt = AttemptString(connection, typed);
    auto outcome = std::make_shared<ConnectOutcome>();
    auto connect = [held, attempt, outcome](auto window, SQLUSMALLINT completion) {
        Session &s = *held;
        WideText text = Wide(attempt->text);
        SQLWCHAR completed[1024];
        SQLSMALLINT length = 0;
        SQLRETURN code = SQLDriverConnectW(s.dbc, window, text.data(), static_cast<SQLSMALLINT>(text.size()),
                                           completed, sizeof completed / sizeof completed[0], &length, completion);
        Wipe(completed, sizeof completed);
        Wipe(text.data(), text.size() * sizeof(SQLWCHAR));
        if (code == SQL_NO_DATA) Fail("the login was cancelled");
        if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) {
            s.connected = true;
            outcome->connected = true;
            return;
        }
        if (code == SQL_INVALID_HANDLE) Fail("the ODBC driver lost its handle");
        outcome->diagnostic = ReadDiagnostic(SQL_HANDLE_DBC, s.dbc);
    };
    auto window = PromptWindow();
    if (window != nullptr) {
        // The user's time in the driver's dialog is not ours to bound: the
        // call runs here, and the driver's login time-out bounds its wait
        // for the server.
        connect(window, static_cast<SQLUSMALLINT>(SQL_DRIVER_COMPLETE));
    } else {
        session->Call([connect, window] { connect(window, static_cast<SQLUSMALLINT>(SQL_DRIVER_NOPROMPT)); },
                      kConnectSeconds);
    }
    attempt.reset();
    if (!outcome->connected) {
        if (refusal != nullptr) *refusal = outcome->diagnostic;
        FailWith(outcome->diagnostic, SQL_HANDLE_DBC, *session);
    }
    session->Call([held] { Settle(*held); });
    return session;
}

std::string CurrentCatalog(const SessionPtr &session) {
    auto name = std::make_shared<std::string>();
    session->Call([session, name] { *name = InfoText(*session, SQL_DATABASE_NAME); });
    return *name;
}

// The string with one attribute set anew, under the first of its keys.
std::string WithValue(const std::string &connection, std::initializer_list<const char *> keys,
                      const std::string &value) {
    std::string out;
    for (const Attribute &attribute : ConnectionAttributes(connection)) {
        if (std::any_of(keys.begin(), keys.end(), [&](const char *key) { return attribute.key == key; })) continue;
        out += attribute.key + "=" + ConnectionValue(attribute.value) + ";";
    }
    return out + *keys.begin() + "=" + ConnectionValue(value);
}

// The string with DATABASE set to the catalog: how a driver that cannot
// change its catalog is told another one, by connecting again.
std::string WithDatabase(const std::string &connection, const std::string &database) {
    return WithValue(connection, {"DATABASE", "DB"}, database);
}

std::string ValueOf(const std::vector<Attribute> &attributes, std::initializer_list<const char *> keys) {
    for (const char *key : keys)
        for (const Attribute &attribute : attributes)
            if (attribute.key == key) return attribute.value;
    return "";
}

// What the login dialog shows for a string: the server and port as the
// string names them for the driver (else the data source), the driver.
LoginRequest RequestFor(const std::string &connection, std::string &driver) {
    std::vector<Attribute> attributes = ConnectionAttributes(connection);
    LoginRequest request;
    driver = ValueOf(attributes, {"DRIVER"});
    request.engine = driver.empty() ? "ODBC" : driver.c_str();
    std::string server = ValueOf(attributes, {"SERVER", "SERVERNAME", "HOST"});
    std::string port = ValueOf(attributes, {"PORT"});
    if (server.empty())
        request.server = ValueOf(attributes, {"DSN"});
    else
        request.server = port.empty() ? server : HostLabel({server, port});
    request.database = ValueOf(attributes, {"DATABASE", "DB"});
    request.user = ValueOf(attributes, {"UID", "USER"});
    return request;
}

// Connects with the string, and where the driver cannot prompt and the
// server wants a password that the string does not give (or refused the
// one typed), asks through the login dialog, up to kPasswordTries
// times.  The typed password goes to the driver as PWD for each attempt
// only; a user changed in the dialog becomes the string's UID.
SessionPtr LogIn(std::string &connection, LoginState &login) {
    bool ownPassword = HasKey(ConnectionAttributes(connection), {"PWD", "PASSWORD"});
    for (;;) {
        Diagnostic diagnostic;
        try {
            return OpenSession(connection, login.password, login.typed ? login.password.get() : nullptr,
                               &diagnostic);
        } catch (const Failure &failure) {
            Refusal refusal = RefusalOf(diagnostic, login.typed);
            if (login.prompt == nullptr || ownPassword || refusal == Refusal::kOther) throw;
            if (login.typed && ++login.refusals >= kPasswordTries) FailFinally(failure.text);
            std::string driver;
            LoginRequest request = RequestFor(connection, driver);
            if (refusal == Refusal::kWrongPassword) request.message = failure.text;
            std::string user = request.user;
            auto typed = std::make_shared<Secret>();
            if (!AskForPassword(login, request, *typed)) FailFinally(kNoPasswordGiven);
            login.password = std::move(typed);
            login.typed = true;
            if (request.user != user) connection = WithValue(connection, {"UID", "USER"}, request.user);
        }
    }
}

class OdbcConnection : public Connection {
public:
    OdbcConnection(std::string connection, LoginState login)
        : connection_(std::move(connection)), login_(std::move(login)), session_(LogIn(connection_, login_)),
          current_(CurrentCatalog(session_)) {}

    void SelectDatabase(const std::string &database) override {
        session_->Settle();
        if (session_->setsCatalog && session_->catalogs && SetCatalog(database)) return;
        // Connected anew first: a database that cannot be reached leaves
        // the current one as it was.
        std::string connection = WithDatabase(connection_, database);
        SessionPtr session = LogIn(connection, login_);
        std::string current = CurrentCatalog(session);
        session_ = std::move(session);
        connection_ = std::move(connection);
        current_ = current.empty() ? database : current;
    }

    std::unique_ptr<NameStream> ListDatabases() override { return ListCatalogs(session_, current_); }

    std::unique_ptr<NameStream> ListTables() override {
        if (current_.empty()) FailNoDatabase();
        return ListTablesOf(session_, current_);
    }

    std::unique_ptr<FieldStream> ListFields(const std::string &table) override {
        if (current_.empty()) FailNoDatabase();
        return ListFieldsOf(session_, current_, table);
    }

private:
    // SQL_ATTR_CURRENT_CATALOG; false where the driver has no such
    // attribute or takes it without changing its catalog.
    bool SetCatalog(const std::string &database) {
        auto changed = std::make_shared<bool>(false);
        SessionPtr session = session_;
        session->Call([session, database, changed] {
            WideText name = Wide(database, session->bytes);
            // NUL-terminated (SQL_NTS): Connector/ODBC 3.1 reads a length in
            // bytes as one in characters, twice the text.
            SQLRETURN code = SQLSetConnectAttrW(session->dbc, SQL_ATTR_CURRENT_CATALOG, name.data(), SQL_NTS);
            if (!SQL_SUCCEEDED(code)) {
                Diagnostic diagnostic = ReadDiagnostic(SQL_HANDLE_DBC, session->dbc);
                // Not implemented, or not an attribute it knows: connect anew.
                const std::string &state = diagnostic.sqlState;
                if (state == "HYC00" || state == "HY092" || state == "HY024") return;
                FailWith(diagnostic, SQL_HANDLE_DBC, *session);
            }
            *changed = InfoText(*session, SQL_DATABASE_NAME) == database;
        });
        if (!*changed) session_->setsCatalog = false;
        if (*changed) current_ = database;
        return *changed;
    }

    std::string connection_;  // without a typed password
    LoginState login_;
    SessionPtr session_;
    std::string current_;
};

}  // namespace

Session::~Session() {
    SQLHENV envHandle = env;
    SQLHDBC dbcHandle = dbc;
    bool open = connected;
    auto release = [envHandle, dbcHandle, open] {
        if (dbcHandle != SQL_NULL_HDBC) {
            if (open) SQLDisconnect(dbcHandle);
            SQLFreeHandle(SQL_HANDLE_DBC, dbcHandle);
        }
        if (envHandle != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, envHandle);
    };
    if (thread.OnThread()) {
        release();
    } else if (!thread.Stuck()) {
        try {
            thread.Run(release, kReplySeconds);
        } catch (const Failure &) {
            // left to the driver
        }
    }
}

void Session::Settle() {
    if (pending != nullptr) pending->TakeIn();
}

void Session::Call(const std::function<void()> &job, int seconds) {
    Settle();
    thread.Run(job, seconds);
}

Statement::Statement(SessionPtr session) : session_(std::move(session)) {
    auto made = std::make_shared<SQLHSTMT>();
    SessionPtr held = session_;
    session_->Call([held, made] {
        Check(SQLAllocHandle(SQL_HANDLE_STMT, held->dbc, made.get()), SQL_HANDLE_DBC, held->dbc, *held);
        SQLSetStmtAttrW(*made, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(kReplySeconds), 0);
    });
    stmt_ = *made;
}

Statement::~Statement() {
    if (session_->thread.Stuck()) return;
    SQLHSTMT stmt = stmt_;
    try {
        session_->thread.Run([stmt] { SQLFreeHandle(SQL_HANDLE_STMT, stmt); }, kReplySeconds);
    } catch (const Failure &) {
        // left to the driver
    }
}

std::unique_ptr<Connection> Connect(const Target &server) {
    const NetworkTarget &target = std::get<NetworkTarget>(server);
    const std::string &typed = target.uri;
    std::vector<Attribute> attributes = ConnectionAttributes(typed);
    bool isString = typed.find('=') != std::string::npos;
    std::string connection = isString ? typed : "DSN=" + ConnectionValue(typed);
    if (!target.user.empty() && !HasKey(attributes, {"UID", "USER"})) {
        if (!connection.empty() && connection.back() != ';') connection += ';';
        connection += "UID=" + ConnectionValue(target.user);
    }
    LoginState login;
    login.prompt = target.login;
    std::string own = PasswordOf(attributes);
    if (!own.empty()) {
        auto password = std::make_shared<Secret>();
        password->Assign(own.data(), own.size());
        login.password = std::move(password);
    }
    Wipe(own);
    return std::make_unique<OdbcConnection>(connection, std::move(login));
}

}  // namespace korvo::odbc
