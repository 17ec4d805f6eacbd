// The PostgreSQL engine's catalog queries, as it sends them.  The
// benchmarks run the same texts bare, to compare against.
//
// Sessions run with an empty search path, and every function, operator
// and type here is named with its schema besides: a database's owner can
// create functions and operators in its public schema, and an unqualified
// name there that fits the arguments better than the built-in one would
// run the owner's code with the rights of whoever looks at the database.
#pragma once

#include <string>

namespace korvo::postgresql {

// A query with its placeholder written as a value, for statements that
// take no parameters (COPY) and for running the texts bare.
inline std::string WithPlaceholder(const char *sql, const char *placeholder, const std::string &value) {
    std::string text = sql;
    const std::string mark = placeholder;
    text.replace(text.find(mark), mark.size(), value);
    return text;
}

// First of all in every session, before any catalog query: the user's
// search path (with the schemas the server searches implicitly) is kept
// for naming relations, in the result and in the session's setting
// wkorvo32.search_path (kSearchPath), and the session's own is emptied,
// as pg_dump does, so that no function or operator the database's owner
// created can stand in for a built-in one.  Then every later transaction
// only reads, and so does the rest of this one: the set-up goes in front
// of the session's first command, in the same message.  One statement:
// its values are computed in order, the path read before it is emptied.
inline constexpr char kSessionSetUp[] =
    "SELECT pg_catalog.current_schemas(true), "
    "pg_catalog.set_config('wkorvo32.search_path', pg_catalog.current_schemas(true)::pg_catalog.text, false), "
    "pg_catalog.set_config('search_path', '', false), "
    "pg_catalog.set_config('default_transaction_read_only', 'on', false), "
    "pg_catalog.set_config('transaction_read_only', 'on', true), "
    "pg_catalog.set_config('cursor_tuple_fraction', '1', false)";

// The user's search path as the set-up kept it, for statements that go in
// one message with the set-up and so cannot take it as a parameter.
inline constexpr char kSearchPath[] =
    "pg_catalog.current_setting('wkorvo32.search_path')::pg_catalog.name[]";

// The first schema of the search path whose relations kListTables lists
// (none: NULL): the one whose relations it names bare.
inline constexpr char kCommonSchema[] =
    "(SELECT n.oid FROM pg_catalog.unnest(pg_catalog.current_setting('wkorvo32.search_path')::pg_catalog.name[]) "
    "WITH ORDINALITY AS s(name, pos) JOIN pg_catalog.pg_namespace n ON n.nspname OPERATOR(pg_catalog.=) s.name "
    "WHERE n.nspname OPERATOR(pg_catalog.<>) 'information_schema' AND n.nspname OPERATOR(pg_catalog.!~) '^pg_' "
    "ORDER BY s.pos LIMIT 1)";

inline constexpr char kListDatabases[] =
    "SELECT datname FROM pg_catalog.pg_database WHERE datallowconn AND NOT datistemplate";

// Tables, views, materialized views, foreign and partitioned tables: each
// row the relation's name and its schema's oid, which is left empty (the
// COPY's NULL) for the schema $1, the first of the user's search path:
// most rows.  Whether a name needs its schema is decided by the library
// from kPathShadows, which also names the schemas by oid: asking the
// server to work out visibility for every row (a join on the names, or
// pg_table_is_visible, which looks every relation up in a cold catalog
// cache) costs it more than reading the rows, and writing each row's
// schema name (a join) a fifth more than this.  The names are quoted by
// the library, not by quote_ident here, which would cost the server a
// tenth more.
inline constexpr char kListTables[] =
    "SELECT c.relname, CASE WHEN c.relnamespace OPERATOR(pg_catalog.=) $1::pg_catalog.oid THEN NULL "
    "ELSE c.relnamespace END "
    "FROM pg_catalog.pg_class c "
    "WHERE c.relkind OPERATOR(pg_catalog.=) ANY ('{r,v,m,f,p}'::pg_catalog.\"char\"[]) "
    "AND c.relnamespace OPERATOR(pg_catalog.<>) ALL (ARRAY(SELECT n.oid FROM pg_catalog.pg_namespace n "
    "WHERE n.nspname OPERATOR(pg_catalog.=) 'information_schema' OR n.nspname OPERATOR(pg_catalog.~) '^pg_'))";

// The placeholder of kListTables: the schema whose oid is left out
// (kCommonSchema).
inline constexpr char kListTablesCommon[] = "$1::pg_catalog.oid";

// What decides which listed names need their schema, for the search path
// $1 (the user's, kSearchPath; the session's own is empty): rows ('s', schema,
// position) for the schemas of the path that exist, ('r', name,
// position) for each name of a relation of any kind in a schema of the
// path but its last, with the first position that has it, and ('n',
// schema, oid) for each schema whose relations kListTables lists.  A relation is
// named bare when its schema is on the path and no earlier schema there
// has a relation of that name, as pg_table_is_visible decides.  With the
// usual path only pg_catalog's few hundred names come.  pg_catalog holds
// only the relations that initdb made (no one else may create one there
// unless the server runs with allow_system_table_mods), and they all have
// oids below 16384, the first that a database's own objects get: read
// through the oid index, they cost the server nothing, where a look at
// every relation for its schema took some 5 ms on 200,000 tables.
inline constexpr char kPathShadows[] =
    "WITH path AS ("
    "  SELECT n.oid, n.nspname, s.pos FROM pg_catalog.unnest($1::pg_catalog.name[]) WITH ORDINALITY AS s(name, pos)"
    "  JOIN pg_catalog.pg_namespace n ON n.nspname OPERATOR(pg_catalog.=) s.name), "
    "earlier AS (SELECT oid, nspname, pos FROM path WHERE pos OPERATOR(pg_catalog.<) (SELECT pg_catalog.max(pos) FROM path)) "
    "SELECT 's', nspname, pos FROM path "
    "UNION ALL "
    "SELECT 'r', r.relname, pg_catalog.min(r.pos) FROM ("
    "  SELECT e.relname, q.pos FROM earlier q JOIN pg_catalog.pg_class e ON e.relnamespace OPERATOR(pg_catalog.=) q.oid"
    "  WHERE q.nspname OPERATOR(pg_catalog.=) 'pg_catalog' AND e.oid OPERATOR(pg_catalog.<) '16384'::pg_catalog.oid"
    "  UNION ALL "
    "  SELECT e.relname, q.pos FROM earlier q JOIN pg_catalog.pg_class e ON e.relnamespace OPERATOR(pg_catalog.=) q.oid"
    "  WHERE q.nspname OPERATOR(pg_catalog.<>) 'pg_catalog') r "
    "GROUP BY r.relname "
    "UNION ALL "
    "SELECT 'n', nspname, oid::pg_catalog.int8 FROM pg_catalog.pg_namespace "
    "WHERE nspname OPERATOR(pg_catalog.<>) 'information_schema' AND nspname OPERATOR(pg_catalog.!~) '^pg_'";

// The key words that quote_ident quotes: all but the unreserved ones.
inline constexpr char kQuotedKeywords[] =
    "SELECT word FROM pg_catalog.pg_get_keywords() WHERE catcode OPERATOR(pg_catalog.<>) 'U'";

// A table's fields, in column order.  Each column's type is followed
// through its domains, however deep, to the base type (lateral, and
// remembered per type by the server: a table's columns have few types
// between them): the innermost type modifier set on the way wins, and a
// NOT NULL of any level counts.  The base type's name comes only when
// the type is PostgreSQL's own, by the schema pg_catalog has from initdb
// (oid 11), or the citext extension's: a type of another schema (an enum
// fake.int4) has no name here and maps to unknown.  The chain ends in
// one row; LIMIT 1 tells the planner so, which otherwise takes a column
// for several and joins the defaults row by row (four times as slow on
// 1,600 columns).
inline constexpr char kListFields[] =
    "SELECT a.attname, r.typname, "
    "CASE WHEN r.typmod OPERATOR(pg_catalog.>=) 0 THEN r.typmod ELSE a.atttypmod END, "
    "a.attlen, "
    "a.attnotnull OR r.notnull, "
    "a.attidentity OPERATOR(pg_catalog.<>) '' OR (a.attgenerated OPERATOR(pg_catalog.=) '' AND "
    "  coalesce(pg_catalog.pg_get_expr(d.adbin, d.adrelid) OPERATOR(pg_catalog.~~) 'nextval(%', false)), "
    "coalesce(a.attnum OPERATOR(pg_catalog.=) ANY (i.indkey), false) "
    "FROM pg_catalog.pg_attribute a "
    "CROSS JOIN LATERAL ("
    "  WITH RECURSIVE chain AS ("
    "    SELECT a.atttypid AS type, -1 AS typmod, false AS notnull "
    "    UNION ALL "
    "    SELECT t.typbasetype, CASE WHEN t.typtypmod OPERATOR(pg_catalog.>=) 0 THEN t.typtypmod ELSE c.typmod END, "
    "    c.notnull OR t.typnotnull "
    "    FROM chain c JOIN pg_catalog.pg_type t ON t.oid OPERATOR(pg_catalog.=) c.type "
    "    WHERE t.typtype OPERATOR(pg_catalog.=) 'd') "
    "  SELECT CASE WHEN b.typnamespace OPERATOR(pg_catalog.=) '11'::pg_catalog.oid THEN b.typname "
    "    WHEN b.typname OPERATOR(pg_catalog.=) 'citext' AND b.typnamespace OPERATOR(pg_catalog.=) "
    "      (SELECT e.extnamespace FROM pg_catalog.pg_extension e WHERE e.extname OPERATOR(pg_catalog.=) 'citext') "
    "    THEN b.typname END AS typname, c.typmod, c.notnull "
    "  FROM chain c JOIN pg_catalog.pg_type b ON b.oid OPERATOR(pg_catalog.=) c.type "
    "  WHERE b.typtype OPERATOR(pg_catalog.<>) 'd' LIMIT 1) r "
    "LEFT JOIN pg_catalog.pg_attrdef d "
    "  ON d.adrelid OPERATOR(pg_catalog.=) a.attrelid AND d.adnum OPERATOR(pg_catalog.=) a.attnum "
    "LEFT JOIN pg_catalog.pg_index i ON i.indrelid OPERATOR(pg_catalog.=) a.attrelid AND i.indisprimary "
    "WHERE a.attrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid AND a.attnum OPERATOR(pg_catalog.>) 0 "
    "AND NOT a.attisdropped "
    "ORDER BY a.attnum";

// The placeholder of kPathShadows: the user's search path.
inline constexpr char kPathShadowsPath[] = "$1::pg_catalog.name[]";

// The placeholder of kListFields: the relation's oid.
inline constexpr char kListFieldsRelation[] = "$1::pg_catalog.oid";

// The relation that the name $1 means on the search path $2: the one in
// the first schema there that has a relation of that name, if it is of a
// listed kind.  Its oid.
inline constexpr char kRelationOnPath[] =
    "SELECT r.oid FROM ("
    "  SELECT c.oid, c.relkind FROM pg_catalog.unnest($2::pg_catalog.name[]) WITH ORDINALITY AS s(name, pos)"
    "  JOIN pg_catalog.pg_namespace n ON n.nspname OPERATOR(pg_catalog.=) s.name"
    "  JOIN pg_catalog.pg_class c ON c.relnamespace OPERATOR(pg_catalog.=) n.oid"
    "  WHERE c.relname OPERATOR(pg_catalog.=) $1::pg_catalog.name ORDER BY s.pos LIMIT 1) r "
    "WHERE r.relkind OPERATOR(pg_catalog.=) ANY ('{r,v,m,f,p}'::pg_catalog.\"char\"[])";

// The relation $2 of schema $1, of a listed kind.  Its oid.
inline constexpr char kRelationInSchema[] =
    "SELECT c.oid FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
    "WHERE n.nspname OPERATOR(pg_catalog.=) $1::pg_catalog.name "
    "AND c.relname OPERATOR(pg_catalog.=) $2::pg_catalog.name "
    "AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,v,m,f,p}'::pg_catalog.\"char\"[])";

}  // namespace korvo::postgresql
