// The MariaDB engine's catalog queries, as it sends them.  The benchmarks
// run the same texts bare, to compare against.
#pragma once

namespace korvo::mariadb {

inline constexpr char kListDatabases[] = "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA";
// Streamed as the server reads its catalog; a larger in-memory limit for
// the server's temporary tables gains it nothing (200,000 names).
inline constexpr char kListTables[] =
    "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()";

// A table's fields, in column order; both parameters are the table's
// name.  The key is the declared PRIMARY KEY.  COLUMN_KEY (SHOW COLUMNS'
// Key) also says PRI of the first UNIQUE index over NOT NULL columns when
// a table has no primary key (the server uses that index as one, and
// InnoDB keeps the rows in its order), but no such key is declared
// (information_schema.STATISTICS has no PRIMARY index then): PRI counts
// only in a table that has one, where it marks exactly its columns.
// The table's indexes are read once, not once per column, as a join on
// the column's name would read them.
inline constexpr char kListFields[] =
    "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, IS_NULLABLE, "
    "COLUMN_KEY = 'PRI' AND EXISTS (SELECT 1 FROM information_schema.STATISTICS "
    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND INDEX_NAME = 'PRIMARY'), EXTRA "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
    "ORDER BY ORDINAL_POSITION";

}  // namespace korvo::mariadb
