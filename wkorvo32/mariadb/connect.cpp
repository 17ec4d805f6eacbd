// The MariaDB engine's entry: a session over Connector/C, tried on each host
// of the name in turn, with its login and its read-only set-up, and the
// connection's calls.
#include <mysqld_error.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include "mariadb/engine.h"
#include "mariadb/queries.h"

namespace korvo::mariadb {

namespace {

constexpr unsigned int kDefaultPort = 3306;

class MariadbConnection : public Connection {
public:
    explicit MariadbConnection(SessionPtr session) : session_(std::move(session)) {}

    // COM_INIT_DB takes the name as it is; it never becomes SQL text.
    void SelectDatabase(const std::string &database) override {
        session_->Settle();
        if (mysql_select_db(session_->mysql, database.c_str()) != 0) FailWith(session_->mysql);
        selected_ = true;
    }

    std::unique_ptr<NameStream> ListDatabases() override { return ListNames(session_, kListDatabases); }

    std::unique_ptr<NameStream> ListTables() override {
        if (!selected_) FailNoDatabase();
        return ListNames(session_, kListTables);
    }

    std::unique_ptr<FieldStream> ListFields(const std::string &table) override {
        if (!selected_) FailNoDatabase();
        return ListFieldsOf(session_, table);
    }

private:
    SessionPtr session_;
    bool selected_ = false;
};

// A Galera node takes queries only once it is synced with its cluster
// (wsrep_ready); until then it answers the catalog but not a table's
// rows, and what it lists may be behind.  A server without the provider
// (wsrep_provider_name empty) reports wsrep_ready OFF as well: it is no
// cluster node and always ready, as is a server that has neither variable.
// True for a synced cluster node.
// The session is made read-only first, in the same round trip.
bool SetUpSession(MYSQL *mysql) {
    if (QueryWhileOpening(mysql, "SET SESSION TRANSACTION READ ONLY; "
                                 "SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_provider_name', 'wsrep_ready')") != 0)
        FailWith(mysql);
    if (NextResultWhileOpening(mysql) != 0) FailWith(mysql);
    MYSQL_RES *status = StoreWhileOpening(mysql);
    if (status == nullptr) FailWith(mysql);
    bool clustered = false, ready = false;
    while (MYSQL_ROW row = mysql_fetch_row(status)) {
        std::string name = row[0] != nullptr ? row[0] : "", value = row[1] != nullptr ? row[1] : "";
        if (name == "wsrep_provider_name") clustered = !value.empty();
        if (name == "wsrep_ready") ready = value == "ON";
    }
    mysql_free_result(status);
    if (clustered && !ready) Fail("the Galera node is not synced with its cluster (wsrep_ready is OFF)");
    return clustered;
}

// The user Connector/C logs in as when none is given: the login name.
std::string DefaultUser() {
#ifdef _WIN32
    const char *user = std::getenv("USERNAME");
    return user != nullptr ? user : "";
#else
    for (const char *variable : {"LOGNAME", "USER"})
        if (const char *user = std::getenv(variable); user != nullptr && *user != '\0') return user;
    if (const passwd *entry = getpwuid(geteuid())) return entry->pw_name;
    return "";
#endif
}

// A password of Connector/C's own sources: an option file's, or
// MYSQL_PWD.
bool SourcesGavePassword(const MYSQL *mysql) {
    const char *fromFile = mysql->options.password;
    const char *fromEnvironment = std::getenv("MYSQL_PWD");
    return (fromFile != nullptr && *fromFile != '\0') || (fromEnvironment != nullptr && *fromEnvironment != '\0');
}

// Whether the server refused a login for want of a password, or refused
// the password given.  Some plugins (ed25519) answer "using password:
// YES" even to an empty one: without a password of ours or of an option
// file, a refusal is for want of one.
enum class Refusal { kOther, kNoPassword, kWrongPassword };

Refusal RefusalOf(const MYSQL *mysql, bool passwordGiven, const std::string &text) {
    unsigned int code = mysql_errno(const_cast<MYSQL *>(mysql));
    if (code != ER_ACCESS_DENIED_ERROR && code != ER_ACCESS_DENIED_NO_PASSWORD_ERROR) return Refusal::kOther;
    if (!passwordGiven && !SourcesGavePassword(mysql)) return Refusal::kNoPassword;
    if (text.find("(using password: NO)") != std::string::npos) return Refusal::kNoPassword;
    return passwordGiven ? Refusal::kWrongPassword : Refusal::kOther;
}

SessionPtr OpenSession(const NetworkTarget &target, const NetworkHost &host, LoginState &login) {
    for (;;) {
        MYSQL *mysql = mysql_init(nullptr);
        if (mysql == nullptr) Fail("out of memory");
        SessionPtr session = std::make_shared<Session>(mysql);
        // Option files may set the connect time-out (ConnectWithin bounds it
        // anyway) but not these.
        unsigned int reply = kReplySeconds;
        mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &reply);
        mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &reply);
        mysql_optionsv(mysql, MYSQL_READ_DEFAULT_GROUP, "client");
        mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const std::string &portText = host.port.empty() ? target.port : host.port;
        unsigned int port = portText.empty() ? kDefaultPort : static_cast<unsigned int>(std::atoi(portText.c_str()));
        const char *user = login.user.empty() ? nullptr : login.user.c_str();
        // Without a password of ours, Connector/C takes the option files'.
        const char *password = login.password != nullptr ? login.password->c_str() : nullptr;
        try {
            ConnectWithin(mysql, host.host.c_str(), user, password, port);
        } catch (const Failure &failure) {
            Refusal refusal = RefusalOf(mysql, password != nullptr, failure.text);
            bool ask = login.prompt != nullptr &&
                       (refusal == Refusal::kNoPassword || (refusal == Refusal::kWrongPassword && login.typed));
            if (!ask) throw;
            if (login.typed && ++login.refusals >= kPasswordTries) FailFinally(failure.text);
            LoginRequest request;
            request.engine = "MariaDB";
            request.server = HostLabel({host.host, std::to_string(port)});
            bool enforced = false;
            mysql_get_optionv(mysql, MYSQL_OPT_SSL_ENFORCE, &enforced);
            request.encrypted = enforced;
            request.user = login.user.empty() ? DefaultUser() : login.user;
            if (refusal == Refusal::kWrongPassword) request.message = failure.text;
            auto typed = std::make_shared<Secret>();
            if (!AskForPassword(login, request, *typed)) FailFinally(kNoPasswordGiven);
            login.password = std::move(typed);
            login.typed = true;
            login.user = request.user;
            continue;
        }
        // On a cluster node each listing first waits until the node has applied
        // what the cluster committed before it (wsrep_sync_wait 1: reads), so
        // that a table made through another node is listed.
        if (SetUpSession(mysql) && QueryWhileOpening(mysql, "SET SESSION wsrep_sync_wait = 1") != 0)
            FailWith(mysql);
        return session;
    }
}

// Connector/C names the host in its own words ("Can't connect to server
// on 'h' (111)"); beside the host's label the reason stays, the system's
// error number said in words.
std::string ReasonOf(const std::string &text) {
    const std::string prefix = "Can't connect to server on '";
    size_t quote = text.rfind(prefix, 0) == 0 ? text.find('\'', prefix.size()) : std::string::npos;
    if (quote == std::string::npos) return text;
    std::string rest = text.substr(quote + 1);
    if (rest.rfind(": ", 0) == 0) return rest.substr(2);
    if (rest.size() > 3 && rest.rfind(" (", 0) == 0 && rest.back() == ')') {
        std::string number = rest.substr(2, rest.size() - 3);
        if (number.find_first_not_of("0123456789") == std::string::npos)
            return std::strerror(std::atoi(number.c_str()));
    }
    return text;
}

}  // namespace

std::unique_ptr<Connection> Connect(const Target &server) {
    const NetworkTarget &target = std::get<NetworkTarget>(server);
    LoginState login;
    login.prompt = target.login;
    login.password = target.password;
    login.user = target.user;
    auto shownHost = [&](const NetworkHost &host) {
        NetworkHost shown{host.host, host.port.empty() ? target.port : host.port};
        if (shown.port.empty()) shown.port = std::to_string(kDefaultPort);
        return shown;
    };
    int count = int(target.hosts.size());
    if (count == 1) {
        TellConnecting(HostLabel(shownHost(target.hosts[0])).c_str(), 1, 1);
        return std::make_unique<MariadbConnection>(OpenSession(target, target.hosts[0], login));
    }
    std::vector<HostFailure> failures;
    const auto start = std::chrono::steady_clock::now();
    for (const NetworkHost &host : target.hosts) {
        NetworkHost shown = shownHost(host);
        if (!AnotherHostFits(start + login.asking, kConnectSeconds)) {
            failures.push_back({HostLabel(shown), kHostNotTried});
            continue;
        }
        TellConnecting(HostLabel(shown).c_str(), int(&host - target.hosts.data()) + 1, count);
        try {
            return std::make_unique<MariadbConnection>(OpenSession(target, host, login));
        } catch (const Failure &failure) {
            if (failure.final) throw;
            failures.push_back({HostLabel(shown), ReasonOf(failure.text)});
        }
    }
    FailEveryHost(failures);
}

}  // namespace korvo::mariadb
