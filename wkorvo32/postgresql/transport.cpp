/*
 * Sends statements to the server and collects their results, one at a time or several in one libpq
 * pipeline. Failed statuses go to FailWith with the result that carries them. The session's set-up
 * runs through the same single-statement path, and its one row supplies the search path kept in
 * the session.
 */
#include "postgresql/transport.h"

#include "postgresql/queries.h"

namespace korvo::postgresql {

QueryResult Run(PGconn *conn, const char *sql, const std::vector<std::string> &values) {
    std::vector<const char *> pointers;
    for (const std::string &value : values) pointers.push_back(value.c_str());
    QueryResult result;
    // Values go as text with no types given, so the server infers each from the SQL, helped by
    // casts such as $1::pg_catalog.oid.
    if (PQsendQueryParams(conn, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr, nullptr,
                          0) == 1)
        result = AwaitReply(conn);
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) FailWith(conn, result.get());
    return result;
}

std::vector<QueryResult> RunTogether(PGconn *conn, const std::vector<Statement> &statements) {
    if (PQenterPipelineMode(conn) != 1) FailWith(conn, nullptr);
    bool sent = true;
    for (const Statement &statement : statements) {
        std::vector<const char *> pointers;
        for (const std::string &value : statement.values) pointers.push_back(value.c_str());
        if (PQsendQueryParams(conn, statement.sql.c_str(), static_cast<int>(pointers.size()), nullptr,
                              pointers.data(), nullptr, nullptr, 0) != 1) {
            sent = false;
            break;
        }
    }
    // The sync ends the pipeline: after a failed statement the server skips the rest up to it.
    sent = sent && PQpipelineSync(conn) == 1;
    std::vector<QueryResult> results;
    bool broken = !sent;
    try {
        // Each statement's result, then the null that ends it; the sync last.
        for (size_t i = 0; sent && i < statements.size() && !broken; ++i) {
            QueryResult result = AwaitResult(conn);
            if (!result || PQresultStatus(result.get()) == PGRES_FATAL_ERROR) broken = PQstatus(conn) != CONNECTION_OK;
            if (result && !broken) AwaitResult(conn);
            results.push_back(std::move(result));
        }
        // libpq leaves pipeline mode only once the sync's own result is read.
        if (sent && !broken) AwaitResult(conn);
    } catch (...) {
        PQexitPipelineMode(conn);
        throw;
    }
    PQexitPipelineMode(conn);
    // The first bad status is the real cause: if DECLARE fails between BEGIN and FETCH, the
    // statuses are OK, error, aborted, and the error is reported.
    for (const QueryResult &result : results) {
        ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) FailWith(conn, result.get());
    }
    if (results.size() < statements.size()) FailWith(conn, nullptr);
    return results;
}

void TakeSetUp(Session &session, const PGresult *row) {
    if (PQntuples(row) != 1) Fail("the server did not answer the session's set-up");
    session.searchPath.assign(PQgetvalue(row, 0, 0), PQgetlength(row, 0, 0));
}

void EnsureSetUp(Session &session) {
    session.Settle();  // a listing on its way may carry the set-up
    if (session.setUp) return;
    QueryResult row = Run(session.conn, kSessionSetUp);
    TakeSetUp(session, row.get());
    // Set only after the row is taken, so a failed set-up is sent again next time.
    session.setUp = true;
}

}  // namespace korvo::postgresql
