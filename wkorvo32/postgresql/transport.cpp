#include "postgresql/transport.h"

namespace korvo::postgresql {

QueryResult Run(PGconn *conn, const char *sql, const std::vector<std::string> &values) {
    std::vector<const char *> pointers;
    for (const std::string &value : values) pointers.push_back(value.c_str());
    QueryResult result;
    if (PQsendQueryParams(conn, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr, nullptr,
                          0) == 1)
        result = AwaitReply(conn);
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) FailWith(conn, result.get());
    return result;
}

}  // namespace korvo::postgresql
