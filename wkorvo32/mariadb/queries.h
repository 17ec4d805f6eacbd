// The MariaDB engine's catalog queries, as it sends them.  The benchmarks
// run the same texts bare, to compare against.
#pragma once

namespace korvo::mariadb {

inline constexpr char kListDatabases[] = "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA";
// The rows of a listing are kept in temporary tables on the server, and
// one beyond the server's memory limit for such tables (16 MB by default,
// about 70,000 names) is moved to disk: for 200,000 names some 50 ms of
// 400.  This listing may keep up to 64 MB in memory (about 270,000
// names).  MariaDB alone reads the executable comment.
inline constexpr char kListTables[] =
    "/*M!100102 SET STATEMENT max_heap_table_size = 67108864, tmp_table_size = 67108864 FOR */ "
    "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()";

inline constexpr char kListFields[] =
    "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, IS_NULLABLE, COLUMN_KEY, EXTRA "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
    "ORDER BY ORDINAL_POSITION";

}  // namespace korvo::mariadb
