// The client library's catalog queries as the benchmarks run them bare:
// the same texts, with the fields query's parameter written in.
#pragma once

#include <string>

#include "mariadb/queries.h"
#include "postgresql/queries.h"

namespace korvo_bench {

inline std::string PostgresFieldsQuery(const std::string &table) {
    std::string sql = korvo::postgresql::kListFields;
    const std::string placeholder = korvo::postgresql::kListFieldsRelation;
    sql.replace(sql.find(placeholder), placeholder.size(), "'" + table + "'::regclass::oid");
    return sql;
}

}  // namespace korvo_bench
