// The client library's catalog queries as the benchmarks run them bare:
// the same texts, with their parameters written in.
#pragma once

#include <string>

#include "mariadb/queries.h"
#include "postgresql/queries.h"

namespace korvo_bench {

// The listing's main query, leaving out public's oid as the library does
// for the usual search path; the small one beside it (kPathShadows) is
// left out.
inline std::string PostgresTablesQuery() {
    std::string sql = korvo::postgresql::kListTables;
    const std::string placeholder = korvo::postgresql::kListTablesCommon;
    sql.replace(sql.find(placeholder), placeholder.size(),
                "(SELECT oid FROM pg_catalog.pg_namespace WHERE nspname OPERATOR(pg_catalog.=) 'public')");
    return sql;
}

inline std::string PostgresFieldsQuery(const std::string &table) {
    std::string sql = korvo::postgresql::kListFields;
    const std::string placeholder = korvo::postgresql::kListFieldsRelation;
    sql.replace(sql.find(placeholder), placeholder.size(), "'" + table + "'::pg_catalog.regclass::pg_catalog.oid");
    return sql;
}

}  // namespace korvo_bench
