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
    return korvo::postgresql::WithPlaceholder(
        korvo::postgresql::kListTables, korvo::postgresql::kListTablesCommon,
        "(SELECT oid FROM pg_catalog.pg_namespace WHERE nspname OPERATOR(pg_catalog.=) 'public')");
}

inline std::string PostgresFieldsQuery(const std::string &table) {
    return korvo::postgresql::WithPlaceholder(korvo::postgresql::kListFields,
                                              korvo::postgresql::kListFieldsRelation,
                                              "'" + table + "'::pg_catalog.regclass::pg_catalog.oid");
}

}  // namespace korvo_bench
