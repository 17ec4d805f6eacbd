#include <cstdlib>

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
        if (mysql_select_db(session_.get(), database.c_str()) != 0) FailWith(session_.get());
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

}  // namespace

}  // namespace korvo::mariadb

namespace korvo {

std::unique_ptr<Connection> ConnectMariadb(const NetworkTarget &target) {
    using namespace mariadb;
    SessionPtr session(mysql_init(nullptr), SessionCloser());
    if (!session) Fail("out of memory");
    MYSQL *mysql = session.get();
    // Option files may set the connect time-out (ConnectWithin bounds it
    // anyway) but not these.
    unsigned int reply = kReplySeconds;
    mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &reply);
    mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &reply);
    mysql_optionsv(mysql, MYSQL_READ_DEFAULT_GROUP, "client");
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const NetworkHost &host = target.hosts.front();
    const std::string &portText = host.port.empty() ? target.port : host.port;
    unsigned int port = portText.empty() ? kDefaultPort : static_cast<unsigned int>(std::atoi(portText.c_str()));
    const char *user = target.user.empty() ? nullptr : target.user.c_str();
    ConnectWithin(mysql, host.host.c_str(), user, port);
    if (mysql_query(mysql, "SET SESSION TRANSACTION READ ONLY") != 0) FailWith(mysql);
    return std::make_unique<MariadbConnection>(std::move(session));
}

}  // namespace korvo
