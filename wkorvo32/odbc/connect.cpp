// Connecting through the driver manager: SQLDriverConnect with the typed
// data source or connection string, the profile's user as UID where the
// string names none.  On Windows the active window is passed, so that the
// driver's own dialog can complete a missing login; on Linux nothing
// prompts.  The session is made read-only as ODBC says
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

SessionPtr OpenSession(const std::string &connection, const std::string &secret) {
    auto session = std::make_shared<Session>();
    session->secret = secret;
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
    // The completed string the driver hands back may hold the password:
    // it is read into a buffer that goes at once.
    auto connect = [held, connection](auto window, SQLUSMALLINT completion) {
        Session &s = *held;
        WideText text = Wide(connection);
        SQLWCHAR completed[1024];
        SQLSMALLINT length = 0;
        SQLRETURN code = SQLDriverConnectW(s.dbc, window, text.data(), static_cast<SQLSMALLINT>(text.size()),
                                           completed, sizeof completed / sizeof completed[0], &length, completion);
        std::fill(std::begin(completed), std::end(completed), SQLWCHAR(0));
        if (code == SQL_NO_DATA) Fail("the login was cancelled");
        Check(code, SQL_HANDLE_DBC, s.dbc, s);
        s.connected = true;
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
    session->Call([held] { Settle(*held); });
    return session;
}

std::string CurrentCatalog(const SessionPtr &session) {
    auto name = std::make_shared<std::string>();
    session->Call([session, name] { *name = InfoText(*session, SQL_DATABASE_NAME); });
    return *name;
}

// The string with DATABASE set to the catalog: how a driver that cannot
// change its catalog is told another one, by connecting again.
std::string WithDatabase(const std::string &connection, const std::string &database) {
    std::string out;
    for (const Attribute &attribute : ConnectionAttributes(connection)) {
        if (attribute.key == "DATABASE" || attribute.key == "DB") continue;
        out += attribute.key + "=" + ConnectionValue(attribute.value) + ";";
    }
    return out + "DATABASE=" + ConnectionValue(database);
}

class OdbcConnection : public Connection {
public:
    OdbcConnection(std::string connection, std::string secret)
        : connection_(std::move(connection)), secret_(std::move(secret)), session_(OpenSession(connection_, secret_)),
          current_(CurrentCatalog(session_)) {}

    void SelectDatabase(const std::string &database) override {
        session_->Settle();
        if (session_->setsCatalog && session_->catalogs && SetCatalog(database)) return;
        // Connected anew first: a database that cannot be reached leaves
        // the current one as it was.
        std::string connection = WithDatabase(connection_, database);
        SessionPtr session = OpenSession(connection, secret_);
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

    std::string connection_;
    std::string secret_;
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

}  // namespace korvo::odbc

namespace korvo {

std::unique_ptr<Connection> ConnectOdbc(const NetworkTarget &target) {
    using namespace odbc;
    const std::string &typed = target.uri;
    std::vector<Attribute> attributes = ConnectionAttributes(typed);
    bool isString = typed.find('=') != std::string::npos;
    std::string connection = isString ? typed : "DSN=" + ConnectionValue(typed);
    if (!target.user.empty() && !HasKey(attributes, {"UID", "USER"})) {
        if (!connection.empty() && connection.back() != ';') connection += ';';
        connection += "UID=" + ConnectionValue(target.user);
    }
    return std::make_unique<OdbcConnection>(connection, PasswordOf(attributes));
}

}  // namespace korvo
