// The client library's catalog queries as the benchmarks run them bare:
// the same texts, with their parameters written in.
#pragma once

#include <string>

#include "mariadb/queries.h"
#include "postgresql/queries.h"

namespace korvo_bench {

// The session's own search path stands in for the one the library keeps.
inline std::string PostgresTablesQuery() {
    std::string sql = korvo::postgresql::kListTables;
    const std::string placeholder = korvo::postgresql::kListTablesPath;
    sql.replace(sql.find(placeholder), placeholder.size(), "pg_catalog.current_schemas(true)");
    return sql;
}

inline std::string PostgresFieldsQuery(const std::string &table) {
    std::string sql = korvo::postgresql::kListFields;
    const std::string placeholder = korvo::postgresql::kListFieldsRelation;
    sql.replace(sql.find(placeholder), placeholder.size(), "'" + table + "'::pg_catalog.regclass::pg_catalog.oid");
    return sql;
}

}  // namespace korvo_bench
