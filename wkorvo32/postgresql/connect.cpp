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

Parameters FromTarget(const NetworkTarget &target) {
    Parameters parameters;
    if (!target.port.empty()) Set(parameters, "port", target.port);
    if (!target.user.empty()) Set(parameters, "user", target.user);
    Set(parameters, "fallback_application_name", "wkorvo32");
    if (!target.uri.empty()) {
        AddUri(parameters, target.uri);
    } else {
        Set(parameters, "host", target.host);
    }
    if (!Has(parameters, "dbname")) Set(parameters, "dbname", kMaintenanceDatabase);
    Set(parameters, "client_encoding", "UTF8");
    return parameters;
}

// The same server and settings as the session's, another database.
Parameters ForDatabase(PGconn *conn, const std::string &database) {
    Parameters parameters;
    PQconninfoOption *options = PQconninfo(conn);
    if (options == nullptr) Fail("out of memory");
    for (PQconninfoOption *option = options; option->keyword != nullptr; ++option)
        if (option->val != nullptr && *option->val != '\0') Set(parameters, option->keyword, option->val);
    PQconninfoFree(options);
    Set(parameters, "dbname", database);
    return parameters;
}

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(SessionPtr session) : session_(std::move(session)) {}

    void SelectDatabase(const std::string &database) override {
        session_ = OpenSession(ForDatabase(session_->conn, database));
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

SessionPtr OpenSession(const Parameters &parameters) {
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &parameter : parameters) {
        keywords.push_back(parameter.first.c_str());
        values.push_back(parameter.second.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname 0: a database name is only ever a name.
    auto session = std::make_shared<Session>(PQconnectStartParams(keywords.data(), values.data(), 0));
    FinishConnecting(session->conn);
    // First of all the search path: the user's (with the schemas the server
    // searches implicitly) is kept for naming relations, and the session's
    // own is emptied, as pg_dump does, so that no function or operator the
    // database's owner created can stand in for a built-in one.  Then:
    // every listing is read to its end, so plan cursors for all their rows,
    // not for a fast start (on 200,000 relations the fast-start plan of the
    // table listing costs a quarter more).
    QueryResult path = Run(session->conn, "SELECT pg_catalog.current_schemas(true)");
    session->searchPath.assign(PQgetvalue(path.get(), 0, 0), PQgetlength(path.get(), 0, 0));
    Run(session->conn,
        "SELECT pg_catalog.set_config('search_path', '', false), "
        "pg_catalog.set_config('default_transaction_read_only', 'on', false), "
        "pg_catalog.set_config('cursor_tuple_fraction', '1', false)");
    return session;
}

}  // namespace korvo::postgresql

namespace korvo {

std::unique_ptr<Connection> ConnectPostgres(const NetworkTarget &target) {
    return std::make_unique<postgresql::PostgresConnection>(postgresql::OpenSession(postgresql::FromTarget(target)));
}

}  // namespace korvo
