// ListTables over 200,000 relations and ListFields of a 1,600-column table
// on a throwaway PostgreSQL server, beside the same catalog queries run
// through libpq with one plain PQexec.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "catalog_queries.h"
#include "listing_memory.h"
#include "postgres_server.h"
#include "wkorvo32.h"

namespace {



// The server object is created on the first call and lives until the process exits. Start runs on
// every call, so it has to accept a server that is already running.
korvo_test::PostgresServer &Server() {
    static korvo_test::PostgresServer server;
    server.Start();
    return server;
}

// A database of count relations (views: the same catalog rows as tables,
// made far faster), and a table of 1,600 columns.
std::string DatabaseWith(int count) {
    // Keyed by view count, so the four benchmarks that use 2,000 share one database; creating the
    // same name twice would fail in PostgreSQL.
    static std::map<int, std::string> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    std::string name = "relations_" + std::to_string(count);
    Server().Execute("postgres", "CREATE DATABASE " + name);
    // PostgreSQL keeps a lock on each new view until commit, so batches limit the locks held at
    // once: 200,000 views take 40 transactions.
    const int perTransaction = 5000;
    for (int start = 0; start < count; start += perTransaction) {
        std::string sql = "BEGIN;";
        for (int i = start; i < count && i < start + perTransaction; ++i)
            sql += "CREATE VIEW v" + std::to_string(i) + " AS SELECT 1 AS one;";
        Server().Execute(name, sql + "COMMIT;");
    }
    std::string wide = "CREATE TABLE wide (c0 integer PRIMARY KEY";
    // With c0 this makes 1,600 columns, PostgreSQL's limit for a table; odd ones are varchar and
    // even ones numeric.
    for (int i = 1; i < 1600; ++i) wide += ", c" + std::to_string(i) + (i % 2 ? " varchar(20)" : " numeric(8,2)");
    Server().Execute(name, wide + ")");
    made[count] = name;
    return name;
}

// On failure the state is marked as skipped and the handle is still returned: the caller's loop
// then runs no iterations, and CloseServer rejects a negative handle.
int OpenLibrary(benchmark::State &state, const std::string &database) {
    int handle = ConnectServer(Server().Uri(database).c_str());
    if (handle < 0 || SelectDatabase(handle, database.c_str()) != 0) state.SkipWithError("cannot connect");
    return handle;
}

PGconn *OpenLibpq(const std::string &database) { return PQconnectdb(Server().Uri(database).c_str()); }

void BM_ListTables(benchmark::State &state) {
    std::string database = DatabaseWith(static_cast<int>(state.range(0)));
    int handle = OpenLibrary(state, database);
    size_t peak = 0;
    for (auto _ : state) {
        // A new baseline for each iteration leaves out heap held before the listing; the counter
        // reports the last iteration's peak.
        korvo_bench::HeapPeak heap;
        ResultHandle result = ListTables(handle);
        int64_t rows = 0;
        while (Row row = FetchRow(result)) {
            benchmark::DoNotOptimize(row[0]);
            // Sampling is part of the timed work, so it is done once per 1,000 rows: about 200
            // times for 200,000 relations.
            if (++rows % 1000 == 0) heap.Sample();
        }
        FreeResult(result);
        peak = heap.peakBytes();
        // The database also holds the table wide, so a full listing can exceed the view count;
        // only a shortfall is an error.
        if (rows < state.range(0)) state.SkipWithError("too few rows");
    }
    state.counters["heap_peak_bytes"] = static_cast<double>(peak);
    CloseServer(handle);
}

void BM_BareCatalogQuery(benchmark::State &state) {
    PGconn *conn = OpenLibpq(DatabaseWith(static_cast<int>(state.range(0))));
    const std::string sql = korvo_bench::PostgresTablesQuery();
    size_t peak = 0;
    for (auto _ : state) {
        korvo_bench::HeapPeak heap;
        PGresult *result = PQexec(conn, sql.c_str());
        // PQexec holds the whole result in memory, so one sample before PQclear catches the peak.
        heap.Sample();
        // PQntuples gives 0 for a null or failed result, so a lost connection or a bad query ends
        // in the row check below.
        int rows = PQntuples(result);
        for (int i = 0; i < rows; ++i) benchmark::DoNotOptimize(PQgetvalue(result, i, 0));
        PQclear(result);
        peak = heap.peakBytes();
        if (rows < state.range(0)) state.SkipWithError("too few rows");
    }
    state.counters["heap_peak_bytes"] = static_cast<double>(peak);
    PQfinish(conn);
}

void BM_ListFieldsOf1600Columns(benchmark::State &state) {
    int handle = OpenLibrary(state, DatabaseWith(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ResultHandle result = ListFields(handle, "wide");
        int fields = 0;
        while (FieldInfo *field = FetchField(result)) {
            // The descriptor is valid only until the next call on this result, so it is used at
            // once.
            benchmark::DoNotOptimize(field->name);
            ++fields;
        }
        FreeResult(result);
        if (fields != 1600) state.SkipWithError("wrong number of fields");
    }
    CloseServer(handle);
}

void BM_BareFieldsQueryOf1600Columns(benchmark::State &state) {
    PGconn *conn = OpenLibpq(DatabaseWith(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        PGresult *result = PQexec(conn, korvo_bench::PostgresFieldsQuery("wide").c_str());
        int rows = PQntuples(result);
        for (int i = 0; i < rows; ++i) benchmark::DoNotOptimize(PQgetvalue(result, i, 0));
        PQclear(result);
        if (rows != 1600) state.SkipWithError("wrong number of fields");
    }
    PQfinish(conn);
}

}  // namespace

// Two sizes a hundredfold apart show whether time and peak heap grow with the number of relations.
BENCHMARK(BM_BareCatalogQuery)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTables)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);
// The wide table is the same in every database, so the smaller one is enough here.
BENCHMARK(BM_BareFieldsQueryOf1600Columns)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFieldsOf1600Columns)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
