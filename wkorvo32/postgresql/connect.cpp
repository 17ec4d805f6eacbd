// The PostgreSQL engine's entry: a session over libpq for each host of the
// name in turn, from the name's and the profile's settings, with its login
// and its read-only set-up, and the connection's calls.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "postgresql/engine.h"
#include "postgresql/queries.h"

namespace korvo::postgresql {

namespace {

const char kMaintenanceDatabase[] = "postgres";

void Set(Parameters &parameters, const char *keyword, std::string value) {
    for (auto &parameter : parameters) {
        if (parameter.first == keyword) {
            parameter.second = std::move(value);
            return;
        }
    }
    parameters.emplace_back(keyword, std::move(value));
}

bool Has(const Parameters &parameters, const char *keyword) {
    for (const auto &parameter : parameters)
        if (parameter.first == keyword) return true;
    return false;
}

// The URI's own settings win over the profile's; libpq parses it.
void AddUri(Parameters &parameters, const std::string &uri) {
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(uri.c_str(), &error);
    if (options == nullptr) {
        std::string text = error != nullptr ? error : "invalid connection URI";
        PQfreemem(error);
        Fail(text);
    }
    for (PQconninfoOption *option = options; option->keyword != nullptr; ++option)
        if (option->val != nullptr && *option->val != '\0') Set(parameters, option->keyword, option->val);
    PQconninfoFree(options);
}

// Takes a setting out of the list: "" when it is not there.
std::string Take(Parameters &parameters, const char *keyword) {
    for (auto parameter = parameters.begin(); parameter != parameters.end(); ++parameter) {
        if (parameter->first != keyword) continue;
        std::string value = std::move(parameter->second);
        parameters.erase(parameter);
        return value;
    }
    return "";
}

// libpq's comma-separated lists: "" is none, "a,,b" has an empty second.
std::vector<std::string> SplitList(const std::string &text) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// One host of the name, with everything else the name and profile say.
struct Attempt {
    std::string label;
    Parameters parameters;
};

// One attempt for each host of the name, in its order: every host takes
// the URI's and profile's settings; a host without a port of its own
// takes the URI's single port, else the profile's, else libpq's default.
std::vector<Attempt> FromTarget(const NetworkTarget &target, LoginState &login) {
    Parameters shared;
    if (!target.user.empty()) Set(shared, "user", target.user);
    Set(shared, "fallback_application_name", "wkorvo32");
    std::vector<std::string> hosts, addresses, ports;
    if (!target.uri.empty()) {
        AddUri(shared, target.uri);
        hosts = SplitList(Take(shared, "host"));
        addresses = SplitList(Take(shared, "hostaddr"));
        ports = SplitList(Take(shared, "port"));
        std::string password = Take(shared, "password");
        if (!password.empty()) {
            login.password = std::make_shared<Secret>();
            bool held = login.password->Assign(password.data(), password.size());
            Wipe(password);
            if (!held) Fail("the password in the server name is too long");
        }
    } else {
        for (const NetworkHost &host : target.hosts) {
            hosts.push_back(host.host);
            ports.push_back(host.port);
        }
    }
    if (!Has(shared, "dbname")) Set(shared, "dbname", kMaintenanceDatabase);
    Set(shared, "client_encoding", "UTF8");

    size_t count = std::max<size_t>({hosts.size(), addresses.size(), 1});
    if ((!hosts.empty() && hosts.size() != count) || (!addresses.empty() && addresses.size() != count))
        Fail("the server name gives " + std::to_string(hosts.size()) + " hosts and " +
             std::to_string(addresses.size()) + " host addresses");
    if (ports.size() > 1 && ports.size() != count)
        Fail("the server name gives " + std::to_string(ports.size()) + " ports for " + std::to_string(count) +
             " hosts");
    std::vector<Attempt> attempts;
    std::vector<std::string> places;  // a host named twice is tried once
    for (size_t i = 0; i < count; ++i) {
        Attempt attempt{"", shared};
        NetworkHost host;
        if (!hosts.empty()) host.host = hosts[i];
        if (!addresses.empty()) Set(attempt.parameters, "hostaddr", addresses[i]);
        if (!hosts.empty()) Set(attempt.parameters, "host", host.host);
        if (host.host.empty() && !addresses.empty()) host.host = addresses[i];
        host.port = ports.empty() ? "" : ports.size() == 1 ? ports[0] : ports[i];
        if (host.port.empty()) host.port = target.port;
        if (!host.port.empty()) Set(attempt.parameters, "port", host.port);
        attempt.label = HostLabel(host);
        std::string place = attempt.label + (addresses.empty() ? "" : " " + addresses[i]);
        if (std::find(places.begin(), places.end(), place) != places.end()) continue;
        places.push_back(std::move(place));
        attempts.push_back(std::move(attempt));
    }
    return attempts;
}

// The values libpq knows for target_session_attrs.
bool IsSessionAttribute(const std::string &value) {
    for (const char *known : {"any", "read-write", "read-only", "primary", "standby", "prefer-standby"})
        if (value == known) return true;
    return false;
}

// What the name asks of the server, else what the environment does, else
// a standby: every session only reads.
std::string WantedSessionKind(std::vector<Attempt> &attempts) {
    std::string wanted;
    for (Attempt &attempt : attempts) wanted = Take(attempt.parameters, "target_session_attrs");
    if (wanted.empty()) {
        const char *environment = std::getenv("PGTARGETSESSIONATTRS");
        wanted = environment != nullptr && *environment != '\0' ? environment : "prefer-standby";
    }
    if (!IsSessionAttribute(wanted)) Fail("invalid target_session_attrs value: \"" + wanted + "\"");
    return wanted;
}

bool InHotStandby(Session &session) {
    // Servers from 14 on report it as the session starts; older ones are asked.
    if (const char *reported = PQparameterStatus(session.conn, "in_hot_standby"))
        return std::string(reported) == "on";
    EnsureSetUp(session);
    QueryResult recovery = Run(session.conn, "SELECT pg_catalog.pg_is_in_recovery()");
    return std::string(PQgetvalue(recovery.get(), 0, 0)) == "t";
}

// libpq's text names the server ("connection to server at "h", port 5432
// failed: Connection refused"); beside the host's label the reason stays.
std::string ReasonOf(const std::string &text) {
    std::string reason = text.substr(0, text.find('\n'));
    size_t failed = reason.find(" failed: ");
    if (reason.rfind("connection to server ", 0) == 0 && failed != std::string::npos)
        reason.erase(0, failed + std::strlen(" failed: "));
    for (const char *severity : {"FATAL:  ", "ERROR:  "})
        if (reason.rfind(severity, 0) == 0) reason.erase(0, std::strlen(severity));
    return reason;
}

// The password file's own words when libpq passed it over for its
// permissions (it says so only on standard error): the login dialog
// tells the user why the file's password was not used.
std::string PasswordFileNote(PGconn *conn) {
#ifdef _WIN32
    (void)conn;
    return "";
#else
    std::string path;
    if (PQconninfoOption *options = PQconninfo(conn)) {
        for (PQconninfoOption *option = options; option->keyword != nullptr; ++option)
            if (std::strcmp(option->keyword, "passfile") == 0 && option->val != nullptr) path = option->val;
        PQconninfoFree(options);
    }
    struct stat file {};
    if (path.empty() || stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return "";
    if ((file.st_mode & (S_IRWXG | S_IRWXO)) == 0) return "";
    return "password file \"" + path + "\" has group or world access; permissions should be u=rw (0600) or less";
#endif
}

// A login that failed for want of a password, or because the server
// refused the one given: what the login dialog shows.
struct PasswordWanted : Failure {
    LoginRequest request;
    bool refused = false;
};

bool IsPasswordRefusal(const std::string &text) {
    return text.find("password authentication failed") != std::string::npos;
}

// Turns a failed login into PasswordWanted where the server asked for a
// password that nobody gave, or refused the one given.
void ExplainLoginFailure(PGconn *conn, bool encrypted, const Failure &failure) {
    if (conn == nullptr) return;
    bool needed = PQconnectionNeedsPassword(conn) != 0;
    bool refused = !needed && PQconnectionUsedPassword(conn) != 0 && IsPasswordRefusal(failure.text);
    if (!needed && !refused) return;
    PasswordWanted wanted;
    wanted.text = failure.text;
    wanted.refused = refused;
    LoginRequest &request = wanted.request;
    request.engine = "PostgreSQL";
    const char *host = PQhost(conn), *port = PQport(conn);
    request.server = HostLabel({host != nullptr ? host : "", port != nullptr ? port : ""});
    request.database = PQdb(conn) != nullptr ? PQdb(conn) : "";
    request.user = PQuser(conn) != nullptr ? PQuser(conn) : "";
    request.encrypted = encrypted;
    request.message = refused ? ReasonOf(failure.text) : PasswordFileNote(conn);
    throw wanted;
}

// One host: the session, once the server has taken a password, asking the
// user for one where the server wants it and none was given (or the one
// typed was refused, up to kPasswordTries times).
SessionPtr LogIn(Parameters parameters, LoginState &login) {
    for (;;) {
        if (!login.user.empty()) Set(parameters, "user", login.user);
        try {
            return OpenSession(parameters, login.password);
        } catch (const PasswordWanted &wanted) {
            if (login.prompt == nullptr || (wanted.refused && !login.typed)) throw;
            if (login.typed && ++login.refusals >= kPasswordTries) FailFinally(wanted.text);
            LoginRequest request = wanted.request;
            auto typed = std::make_shared<Secret>();
            if (!AskForPassword(login, request, *typed)) FailFinally(kNoPasswordGiven);
            login.password = std::move(typed);
            login.typed = true;
            if (!request.user.empty()) login.user = request.user;
        }
    }
}

// The hosts in order, each within its own connect time-out, until one
// gives the session asked for.  libpq's prefer-standby is done here: the
// first standby that accepts, else the first host that accepted at all,
// with no second round of connecting.  The one host of a plain name is
// taken as it is.  A password typed for one host is offered to the next.
SessionPtr OpenFirstOf(std::vector<Attempt> attempts, LoginState &login) {
    std::string wanted = WantedSessionKind(attempts);
    bool preferStandby = wanted == "prefer-standby";
    for (Attempt &attempt : attempts)
        Set(attempt.parameters, "target_session_attrs", preferStandby ? "any" : wanted);
    if (attempts.size() == 1) {
        TellConnecting(attempts[0].label.c_str(), 1, 1);
        return LogIn(attempts[0].parameters, login);
    }

    std::vector<HostFailure> failures;
    SessionPtr fallback;
    const auto start = std::chrono::steady_clock::now();
    for (const Attempt &attempt : attempts) {
        if (!AnotherHostFits(start + login.asking, kConnectSeconds)) {
            failures.push_back({attempt.label, kHostNotTried});
            continue;
        }
        TellConnecting(attempt.label.c_str(), int(&attempt - attempts.data()) + 1, int(attempts.size()));
        try {
            SessionPtr session = LogIn(attempt.parameters, login);
            if (!preferStandby || InHotStandby(*session)) return session;
            if (!fallback) fallback = std::move(session);
        } catch (const Failure &failure) {
            if (failure.final) throw;
            failures.push_back({attempt.label, ReasonOf(failure.text)});
        }
    }
    if (fallback) return fallback;
    FailEveryHost(failures);
}

// The same server and settings as the session's, another database.
Parameters ForDatabase(PGconn *conn, const std::string &database) {
    Parameters parameters;
    PQconninfoOption *options = PQconninfo(conn);
    if (options == nullptr) Fail("out of memory");
    for (PQconninfoOption *option = options; option->keyword != nullptr; ++option) {
        if (option->val == nullptr || *option->val == '\0') continue;
        // The session's password goes with it apart: no copy stays here.
        if (std::strcmp(option->keyword, "password") == 0) {
            Wipe(option->val, std::strlen(option->val));
            continue;
        }
        Set(parameters, option->keyword, option->val);
    }
    PQconninfoFree(options);
    Set(parameters, "dbname", database);
    return parameters;
}

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(SessionPtr session) : session_(std::move(session)) {}

    // The database's session sends its set-up with its first listing.
    void SelectDatabase(const std::string &database) override {
        session_ = OpenSession(ForDatabase(session_->conn, database), session_->password, false);
    }

    std::unique_ptr<NameStream> ListDatabases() override { return ListNames(session_, kListDatabases); }
    std::unique_ptr<NameStream> ListTables() override { return ListTablesOf(session_); }
    std::unique_ptr<FieldStream> ListFields(const std::string &table) override {
        return ListFieldsOf(session_, table);
    }

private:
    SessionPtr session_;
};

}  // namespace

SessionPtr OpenSession(const Parameters &parameters, const std::shared_ptr<Secret> &password, bool setUpNow) {
    OpeningSession opening;
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &parameter : parameters) {
        keywords.push_back(parameter.first.c_str());
        values.push_back(parameter.second.c_str());
    }
    if (password != nullptr) {
        keywords.push_back("password");
        values.push_back(password->c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname 0: a database name is only ever a name.
    auto session = std::make_shared<Session>(PQconnectStartParams(keywords.data(), values.data(), 0));
    session->password = password;
    bool encrypted = false;
    try {
        FinishConnecting(session->conn, &encrypted);
    } catch (const Failure &failure) {
        ExplainLoginFailure(session->conn, encrypted, failure);
        throw;
    }
    // The set-up (kSessionSetUp) at once, within the connect time-out, so
    // that a server that logs the client in and then says nothing fails
    // the Connect; else in front of the session's first command, in the
    // same round trip.
    if (setUpNow) EnsureSetUp(*session);
    return session;
}

std::unique_ptr<Connection> Connect(const Target &server) {
    const NetworkTarget &target = std::get<NetworkTarget>(server);
    LoginState login;
    login.prompt = target.login;
    std::vector<Attempt> attempts = FromTarget(target, login);
    return std::make_unique<PostgresConnection>(OpenFirstOf(std::move(attempts), login));
}

}  // namespace korvo::postgresql
