#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
        if (mysql_select_db(session_->Settled(), database.c_str()) != 0) FailWith(session_->mysql);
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
bool RequireSyncedNode(MYSQL *mysql) {
    if (QueryWhileOpening(mysql, "SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_provider_name', 'wsrep_ready')") != 0)
        FailWith(mysql);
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

SessionPtr OpenSession(const NetworkTarget &target, const NetworkHost &host) {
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
    const char *user = target.user.empty() ? nullptr : target.user.c_str();
    ConnectWithin(mysql, host.host.c_str(), user, port);
    // On a cluster node each listing first waits until the node has applied
    // what the cluster committed before it (wsrep_sync_wait 1: reads), so
    // that a table made through another node is listed.
    if (RequireSyncedNode(mysql) && QueryWhileOpening(mysql, "SET SESSION wsrep_sync_wait = 1") != 0) FailWith(mysql);
    if (QueryWhileOpening(mysql, "SET SESSION TRANSACTION READ ONLY") != 0) FailWith(mysql);
    return session;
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

}  // namespace korvo::mariadb

namespace korvo {

std::unique_ptr<Connection> ConnectMariadb(const NetworkTarget &target) {
    using namespace mariadb;
    if (target.hosts.size() == 1) return std::make_unique<MariadbConnection>(OpenSession(target, target.hosts[0]));
    std::vector<HostFailure> failures;
    const auto start = std::chrono::steady_clock::now();
    for (const NetworkHost &host : target.hosts) {
        NetworkHost shown{host.host, host.port.empty() ? target.port : host.port};
        if (shown.port.empty()) shown.port = std::to_string(kDefaultPort);
        if (!AnotherHostFits(start, kConnectSeconds)) {
            failures.push_back({HostLabel(shown), kHostNotTried});
            continue;
        }
        try {
            return std::make_unique<MariadbConnection>(OpenSession(target, host));
        } catch (const Failure &failure) {
            failures.push_back({HostLabel(shown), ReasonOf(failure.text)});
        }
    }
    FailEveryHost(failures);
}

}  // namespace korvo
