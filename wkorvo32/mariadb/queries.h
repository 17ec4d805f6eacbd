// The MariaDB engine's catalog queries, as it sends them.  The benchmarks
// run the same texts bare, to compare against.
#pragma once

namespace korvo::mariadb {

inline constexpr char kListDatabases[] = "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA";
// Streamed as the server reads its catalog; a larger in-memory limit for
// the server's temporary tables gains it nothing (200,000 names).
inline constexpr char kListTables[] =
    "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()";

inline constexpr char kListFields[] =
    "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, IS_NULLABLE, COLUMN_KEY, EXTRA "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
    "ORDER BY ORDINAL_POSITION";

}  // namespace korvo::mariadb
