// ListTables over 200,000 tables (views) on SQLite, beside the same SELECT run
// through sqlite3 itself.  Smaller counts show that memory stays flat.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

#include "listing_memory.h"
#include "process.h"
#include "sqlite_files.h"
#include "wkorvo32.h"

namespace {

const char kCatalogQuery[] =
    "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";

korvo_test::TempDirectory &Directory() {
    static korvo_test::TempDirectory directory("korvo-bench-sqlite");
    return directory;
}

// A database of count tables, made once per count.
std::string DatabaseWith(int count) {
    static std::map<int, std::string> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    std::string name = "tables_" + std::to_string(count);
    // Each CREATE rereads the schema, so that making 200,000 tables one
    // by one takes hours.  The schema rows of views are written directly
    // instead: the catalog the listing reads is the same.
    std::string sql = "PRAGMA writable_schema = ON; BEGIN;";
    for (int i = 0; i < count; ++i) {
        std::string view = "v" + std::to_string(i);
        sql += "INSERT INTO sqlite_schema (type, name, tbl_name, rootpage, sql) VALUES ('view', '" + view + "', '" +
               view + "', 0, 'CREATE VIEW " + view + " AS SELECT 1 AS one');";
    }
    sql += "COMMIT; PRAGMA writable_schema = OFF;";
    korvo_test::ExecuteSqlite(Directory().path() + "/" + name, sql);
    made[count] = name;
    return name;
}

void BM_ListTables(benchmark::State &state) {
    std::string database = DatabaseWith(static_cast<int>(state.range(0)));
    int handle = ConnectServer(Directory().path().c_str());
    if (handle < 0 || SelectDatabase(handle, database.c_str()) != 0) {
        state.SkipWithError("cannot open the database");
        return;
    }
    size_t peak = 0;
    for (auto _ : state) {
        korvo_bench::HeapPeak heap;
        ResultHandle result = ListTables(handle);
        int64_t rows = 0;
        while (Row row = FetchRow(result)) {
            benchmark::DoNotOptimize(row[0]);
            if (++rows % 4096 == 0) heap.Sample();
        }
        heap.Sample();
        FreeResult(result);
        peak = heap.peakBytes();
        if (rows != state.range(0)) state.SkipWithError("wrong number of rows");
    }
    state.counters["heap_peak_bytes"] = static_cast<double>(peak);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CloseServer(handle);
}

void BM_BareCatalogQuery(benchmark::State &state) {
    std::string path = Directory().path() + "/" + DatabaseWith(static_cast<int>(state.range(0)));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The schema is read once, as the library reads it when the database
    // is selected.
    sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 0", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, kCatalogQuery, -1, &statement, nullptr);
        int64_t rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            ++rows;
        }
        sqlite3_finalize(statement);
        if (rows != state.range(0)) state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_BareCatalogQuery)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTables)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
