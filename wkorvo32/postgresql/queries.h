// The PostgreSQL engine's catalog queries, as it sends them.  The
// benchmarks run the same texts bare, to compare against.
#pragma once

namespace korvo::postgresql {

inline constexpr char kListDatabases[] =
    "SELECT datname FROM pg_catalog.pg_database WHERE datallowconn AND NOT datistemplate";

// Tables, views, materialized views, foreign and partitioned tables; a
// relation the search path does not reach is named with its schema.
// Visibility is worked out as pg_table_is_visible does (the relation's
// schema is on the path and no earlier schema there has a relation of that
// name) but by two hash joins: pg_table_is_visible looks every relation up
// in the backend's catalog cache, which a new session has cold, so that on
// 200,000 relations it costs 1.7 s instead of 0.13 s.
inline constexpr char kListTables[] =
    "WITH path AS ("
    "  SELECT n.oid, s.pos FROM unnest(pg_catalog.current_schemas(true)) WITH ORDINALITY AS s(name, pos)"
    "  JOIN pg_catalog.pg_namespace n ON n.nspname = s.name), "
    "shadowed AS ("
    "  SELECT e.relname, min(q.pos) AS pos FROM pg_catalog.pg_class e JOIN path q ON q.oid = e.relnamespace"
    "  WHERE q.pos < (SELECT max(pos) FROM path) GROUP BY e.relname) "
    "SELECT CASE WHEN p.pos IS NOT NULL AND (s.pos IS NULL OR s.pos >= p.pos) THEN c.relname::text "
    "ELSE n.nspname || '.' || c.relname END "
    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "LEFT JOIN path p ON p.oid = c.relnamespace "
    "LEFT JOIN shadowed s ON s.relname = c.relname "
    "WHERE c.relkind IN ('r', 'v', 'm', 'f', 'p') "
    "AND n.nspname <> 'information_schema' AND n.nspname !~ '^pg_'";

inline constexpr char kListFields[] =
    "SELECT a.attname, "
    "CASE WHEN t.typtype = 'd' THEN bt.typname ELSE t.typname END, "
    "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END, "
    "a.attlen, "
    "a.attnotnull OR (t.typtype = 'd' AND t.typnotnull), "
    "a.attidentity <> '' OR (a.attgenerated = '' AND "
    "  coalesce(pg_catalog.pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false)), "
    "coalesce(a.attnum = ANY (i.indkey), false) "
    "FROM pg_catalog.pg_attribute a "
    "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
    "LEFT JOIN pg_catalog.pg_type bt ON bt.oid = t.typbasetype "
    "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
    "LEFT JOIN pg_catalog.pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
    "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped "
    "ORDER BY a.attnum";

// The placeholder of kListFields: the relation's oid.
inline constexpr char kListFieldsRelation[] = "$1::oid";

}  // namespace korvo::postgresql
