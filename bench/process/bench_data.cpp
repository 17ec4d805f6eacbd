/*
 * Builds and serves the databases that the benchmarks read: PostgreSQL and MariaDB servers run
 * from cached data directories, and SQLite files beside them. Each constructor lays down a data
 * directory unless one is there; Start then picks a port, launches the server and waits until it
 * answers, so it has to come before Execute, ExecuteParallel or ServerName. MakeData sends its SQL
 * through the two started servers and writes the SQLite files itself, leaving a marker in the
 * cache for each finished database so that later runs skip it. The destructors stop the servers,
 * while the data stays for the next run.
 */
#include "bench_data.h"

#include <libpq-fe.h>
#include <mysql.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sqlite_files.h"

namespace korvo_bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kPostgresBin = "/usr/lib/postgresql/15/bin/";
const char *const kPostgresUser = CachedPostgres::kUser;
constexpr int kSessions = 8;
// Raising this or kSessions raises the number of locks PostgreSQL must hold at once; see the
// settings in CachedPostgres::Start.
constexpr int kTablesPerTransaction = 500;

// Made by root, used by the servers' own accounts: every step of the path
// must let them in.
void MakeDirectory(const std::string &path) {
    fs::create_directories(path);
    // chmod sets the mode exactly, whereas the mode create_directories gives depends on the umask.
    chmod(path.c_str(), 0755);
}

// Polls every 20 ms. A server that has exited ends the wait at once rather than after the full 60
// seconds, and either failure carries the end of its log.
void WaitUntil(const std::function<bool()> &ready, pid_t pid, const std::string &what, const std::string &log) {
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (!korvo_test::IsRunning(pid) || Clock::now() > deadline)
            throw std::runtime_error(what + " did not start:\n" + korvo_test::LogTail(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Runs work(statement) over the statements on kSessions threads; the first
// failure is rethrown.
void InParallel(const std::vector<std::string> &statements,
                const std::function<std::function<void(const std::string &)>()> &openSession) {
    // The counter deals out the work: next++ gives each index to one thread, so a statement runs
    // once, in no fixed order between sessions. Statements must therefore not depend on each
    // other.
    std::atomic<size_t> next{0};
    std::string failure;
    std::mutex failureLock;
    std::vector<std::thread> workers;
    for (int i = 0; i < kSessions; ++i)
        workers.emplace_back([&] {
            // An exception that leaves a thread's function ends the whole process, so it is caught
            // here and kept as text. Opening the session inside the thread gives each worker a
            // connection of its own.
            try {
                auto run = openSession();
                for (size_t n = next++; n < statements.size(); n = next++) run(statements[n]);
            } catch (const std::exception &error) {
                std::lock_guard<std::mutex> hold(failureLock);
                if (failure.empty()) failure = error.what();
                // Makes the other workers stop after the statement they are on, since their next
                // index is no longer below the size.
                next = statements.size();
            }
        });
    // After the joins no worker is left to write failure, so it is read without the lock.
    for (auto &worker : workers) worker.join();
    if (!failure.empty()) throw std::runtime_error(failure);
}

// Zero padding makes text order equal number order: 7 gives t000007, which sorts before t000010.
// This holds up to 999,999.
std::string TableName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%06d", i);
    return name;
}

// CREATE TABLE statements for count tables, kTablesPerTransaction to a string.
std::vector<std::string> CreateTables(int count, const char *columns) {
    std::vector<std::string> batches;
    // A count of 1,200 gives three strings, of 500, 500 and 200 tables; a count of 0 gives none.
    for (int start = 0; start < count; start += kTablesPerTransaction) {
        std::string sql = "BEGIN;";
        for (int i = start; i < count && i < start + kTablesPerTransaction; ++i)
            sql += "CREATE TABLE " + TableName(i) + " " + columns + ";";
        batches.push_back(sql + "COMMIT;");
    }
    return batches;
}

// A table of count columns of assorted types, the first a primary key.
std::string ColumnsTable(const char *name, int count) {
    static const char *const types[] = {"varchar(20)", "numeric(8,2)", "integer", "date", "char(3)"};
    std::string sql = std::string("CREATE TABLE ") + name + " (c0 integer PRIMARY KEY";
    // Starts at 1 because c0 is already written, so c1 is numeric(8,2) and c5 comes round to
    // varchar(20). No semicolon ends the text, which lets a caller append a table option.
    for (int i = 1; i < count; ++i) sql += ", c" + std::to_string(i) + " " + types[i % 5];
    return sql + ")";
}

// Runs make unless the marker says it was done; times it into the log.
void Once(const std::string &cache, const std::string &what, const std::function<void()> &make) {
    std::string marker = cache + "/done-" + what;
    if (fs::exists(marker)) return;
    std::fprintf(stderr, "bench: making %s ...\n", what.c_str());
    auto start = Clock::now();
    make();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::ofstream(cache + "/created.txt", std::ios::app) << what << " " << seconds << " s\n";
    // Written only after make has returned: if make throws, no marker appears and the next run
    // starts that item again. Each make must therefore first remove what an earlier attempt left.
    std::ofstream(marker) << seconds << "\n";
    std::fprintf(stderr, "bench: made %s in %.1f s\n", what.c_str(), seconds);
}

}  // namespace

// These two names must match the ones MakeData builds from the same counts, such as tables20000
// for 20,000.
std::string ManyTablesDatabase(const Sizes &sizes) { return "tables" + std::to_string(sizes.manyTables); }
std::string SomeTablesDatabase(const Sizes &sizes) { return "tables" + std::to_string(sizes.someTables); }

CachedPostgres::CachedPostgres(std::string directory)
    : directory_(std::move(directory)), account_(korvo_test::ServiceAccount("postgres")) {
    if (fs::exists(directory_ + "/data/PG_VERSION")) return;
    // initdb refuses a data directory that is not empty, so leftovers go first. The directory is
    // then handed to the service account, because PostgreSQL will not run as root.
    fs::remove_all(directory_);
    MakeDirectory(directory_);
    korvo_test::HandOver(directory_, account_);
    korvo_test::RunProgram({kPostgresBin + "initdb", "-D", directory_ + "/data", "-U", kPostgresUser, "-A", "trust",
                            "-E", "UTF8", "--no-sync", "--locale=C.UTF-8"},
                           account_, directory_ + "/initdb.log");
}

CachedPostgres::~CachedPostgres() { korvo_test::StopProgram(pid_, SIGINT, 30); }

void CachedPostgres::Start() {
    port_ = korvo_test::FreeLoopbackPort();
    std::string log = directory_ + "/server.log";
    // Durability is switched off, as lost data can be made again. Every created table keeps its
    // locks until commit, so eight sessions with 500 tables each hold at least 4,000; the default
    // of 64 per transaction gives room for about 64 x 40 = 2,560, this setting for about 40,960.
    // With autovacuum off, statistics come from the VACUUM ANALYZE in MakeData.
    pid_ = korvo_test::StartProgram(
        {kPostgresBin + "postgres", "-D", directory_ + "/data", "-k", directory_, "-p", std::to_string(port_), "-c",
         "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "full_page_writes=off", "-c",
         "synchronous_commit=off", "-c", "shared_buffers=256MB", "-c", "max_connections=40", "-c",
         "max_locks_per_transaction=1024", "-c", "autovacuum=off"},
        account_, log);
    // libpq takes a host that begins with a slash as a socket directory, so directory_ has to be
    // an absolute path. The port is still needed, being part of the socket's file name.
    std::string ping = "host=" + directory_ + " port=" + std::to_string(port_) + " user=" + kPostgresUser +
                       " dbname=postgres";
    WaitUntil([&] { return PQping(ping.c_str()) == PQPING_OK; }, pid_, "postgres", log);
}

std::string CachedPostgres::ServerName(const std::string &database) const {
    return "postgresql://" + std::string(kPostgresUser) + "@/" + database + "?host=" + directory_ +
           "&port=" + std::to_string(port_);
}

namespace {
std::function<void(const std::string &)> PostgresSession(const std::string &socket, int port,
                                                         const std::string &database) {
    // The two arrays are matched by position and both end with a null pointer.
    const char *keywords[] = {"host", "port", "user", "dbname", nullptr};
    std::string portText = std::to_string(port);
    const char *values[] = {socket.c_str(), portText.c_str(), kPostgresUser, database.c_str(), nullptr};
    // PQconnectdbParams returns an object to be freed even when connecting fails, so the owner is
    // set before the status check. It is shared because std::function copies its callable; the
    // connection closes with the last copy.
    std::shared_ptr<PGconn> conn(PQconnectdbParams(keywords, values, 0), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(conn.get()));
    // Silences notices such as the one for DROP DATABASE IF EXISTS on a missing database, which
    // libpq would print on stderr.
    PQclear(PQexec(conn.get(), "SET client_min_messages = warning"));
    return [conn](const std::string &sql) {
        // PQexec stops at the first failing statement of a batch and returns that result, so one
        // status covers the string. The message belongs to the connection and outlives PQclear.
        PGresult *result = PQexec(conn.get(), sql.c_str());
        ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(conn.get()) +
                                     " in: " + sql.substr(0, 200));
    };
}
}  // namespace

void CachedPostgres::Execute(const std::string &database, const std::string &sql) const {
    // The session lasts for this one call, so no SET or open transaction carries over to the next,
    // and no connection remains to block a later DROP DATABASE.
    PostgresSession(directory_, port_, database)(sql);
}

void CachedPostgres::ExecuteParallel(const std::string &database, const std::vector<std::string> &statements) const {
    InParallel(statements, [&] { return PostgresSession(directory_, port_, database); });
}

CachedMariadb::CachedMariadb(std::string directory)
    : directory_(std::move(directory)), account_(korvo_test::ServiceAccount("mysql")) {
    // Has to run before InParallel starts its threads, because the library's initialisation is not
    // thread-safe when mysql_init triggers it.
    mysql_library_init(0, nullptr, nullptr);
    if (fs::exists(directory_ + "/data/mysql")) return;
    fs::remove_all(directory_);
    MakeDirectory(directory_);
    korvo_test::HandOver(directory_, account_);
    korvo_test::RunProgram({"mariadb-install-db", "--no-defaults", "--datadir=" + directory_ + "/data",
                            "--auth-root-authentication-method=normal", "--skip-test-db", "--skip-name-resolve"},
                           account_, directory_ + "/install.log");
}

CachedMariadb::~CachedMariadb() { korvo_test::StopProgram(pid_, SIGTERM, 60); }

namespace {
std::function<void(const std::string &)> MariadbSession(const std::string &socket, const std::string &database) {
    MYSQL *raw = mysql_init(nullptr);
    std::shared_ptr<MYSQL> mysql(raw, mysql_close);
    // A null host with a socket path connects through the socket, so port 0 is unused.
    // CLIENT_MULTI_STATEMENTS lets one string carry a whole batch; an empty name selects no
    // database.
    if (mysql_real_connect(raw, nullptr, "root", nullptr, database.empty() ? nullptr : database.c_str(), 0,
                           socket.c_str(), CLIENT_MULTI_STATEMENTS) == nullptr)
        throw std::runtime_error(std::string("MariaDB: ") + mysql_error(raw));
    return [mysql](const std::string &sql) {
        std::string error;
        if (mysql_real_query(mysql.get(), sql.data(), sql.size()) != 0) error = mysql_error(mysql.get());
        else
            for (;;) {
                // Every result must be taken before the connection accepts another query. Errors
                // of later statements show up only in mysql_next_result: 0 means another result
                // follows, -1 the end, and above 0 a failure.
                if (MYSQL_RES *result = mysql_store_result(mysql.get())) mysql_free_result(result);
                int next = mysql_next_result(mysql.get());
                if (next > 0) error = mysql_error(mysql.get());
                if (next != 0) break;
            }
        if (!error.empty()) throw std::runtime_error("MariaDB: " + error + " in: " + sql.substr(0, 200));
    };
}
}  // namespace

void CachedMariadb::Start() {
    port_ = korvo_test::FreeLoopbackPort();
    std::string log = directory_ + "/server.log";
    std::string socket = directory_ + "/server.sock";
    // Every CREATE TABLE syncs its files several times over: with
    // libeatmydata those syncs return at once, so that 200,000 tables
    // take a minute instead of most of an hour.
    const char eatMyData[] = "/usr/lib/x86_64-linux-gnu/libeatmydata.so";
    std::vector<std::string> argv;
    // env replaces itself with mariadbd, so pid_ is still the server's own. Without the library
    // the arguments begin directly with mariadbd.
    if (fs::exists(eatMyData)) argv = {"env", std::string("LD_PRELOAD=") + eatMyData};
    argv.insert(argv.end(),
        {"mariadbd", "--no-defaults", "--datadir=" + directory_ + "/data", "--socket=" + socket,
         "--port=" + std::to_string(port_), "--bind-address=127.0.0.1", "--skip-grant-tables", "--skip-name-resolve",
         "--pid-file=" + directory_ + "/server.pid", "--log-error=" + log, "--innodb-buffer-pool-size=256M",
         "--innodb-file-per-table=0", "--skip-log-bin", "--innodb-flush-log-at-trx-commit=0",
         "--character-set-server=utf8mb4", "--collation-server=utf8mb4_bin", "--tmpdir=" + directory_,
         "--open-files-limit=4096", "--table-open-cache=2000"});
    pid_ = korvo_test::StartProgram(argv, account_, log);
    WaitUntil(
        [&] {
            try {
                // A session opened and dropped at once is the probe; its exception only means that
                // the server is not ready yet.
                MariadbSession(socket, "");
                return true;
            } catch (const std::runtime_error &) {
                return false;
            }
        },
        pid_, "mariadbd", log);
}

void CachedMariadb::Execute(const std::string &database, const std::string &sql) const {
    MariadbSession(directory_ + "/server.sock", database)(sql);
}

void CachedMariadb::ExecuteParallel(const std::string &database, const std::vector<std::string> &statements) const {
    InParallel(statements, [&] { return MariadbSession(directory_ + "/server.sock", database); });
}

std::string SqliteServer(const std::string &cache, const std::string &database) {
    // The directory plays the server and a file of the same name the database: tables20000 lies in
    // sqlite/tables20000/tables20000.
    return cache + "/sqlite/" + database;
}

void MakeData(const std::string &cache, const Sizes &sizes, CachedPostgres &postgres, CachedMariadb &mariadb) {
    const char tableColumns[] = "(id integer, born date)";
    for (int count : {sizes.manyTables, sizes.someTables}) {
        std::string database = "tables" + std::to_string(count);
        Once(cache, "postgresql-" + database, [&] {
            // PostgreSQL refuses to drop the database a session is connected to, hence the one
            // named postgres. DROP and CREATE DATABASE cannot run inside a transaction, which a
            // string of several statements would be, so each goes alone.
            postgres.Execute("postgres", "DROP DATABASE IF EXISTS " + database);
            postgres.Execute("postgres", "CREATE DATABASE " + database);
            postgres.ExecuteParallel(database, CreateTables(count, tableColumns));
            postgres.Execute(database, "VACUUM ANALYZE");
        });
        Once(cache, "mariadb-" + database, [&] {
            mariadb.Execute("", "DROP DATABASE IF EXISTS " + database + "; CREATE DATABASE " + database);
            mariadb.ExecuteParallel(database, CreateTables(count, tableColumns));
        });
        // Each CREATE TABLE makes SQLite scan its whole schema, so that
        // creating them one by one is quadratic (20,000 take 22 s, 200,000
        // would take most of an hour); views are written into the schema
        // directly instead.  The listing and the opening read the same
        // catalog rows either way.
        Once(cache, "sqlite-" + database, [&] {
            std::string directory = SqliteServer(cache, database);
            // Rows inserted into a file left by an interrupted run would repeat its view names, so
            // the directory starts empty.
            fs::remove_all(directory);
            MakeDirectory(directory);
            std::string sql = "PRAGMA writable_schema = ON; BEGIN;";
            for (int i = 0; i < count; ++i) {
                std::string view = TableName(i);
                // Root page 0 marks an entry without storage, as views have. For i = 7 the row is
                // named t000007 and its view yields id and born, the same columns as the servers'
                // tables.
                sql += "INSERT INTO sqlite_schema (type, name, tbl_name, rootpage, sql) VALUES ('view', '" + view +
                       "', '" + view + "', 0, 'CREATE VIEW " + view + " AS SELECT 1 AS id, 2 AS born');";
            }
            korvo_test::ExecuteSqlite(directory + "/" + database, sql + "COMMIT; PRAGMA writable_schema = OFF;");
        });
    }
    std::string wide = ColumnsTable("wide", sizes.wideColumns);
    std::string narrow = ColumnsTable("narrow", sizes.narrowColumns);
    Once(cache, std::string("postgresql-") + kColumnsDatabase, [&] {
        postgres.Execute("postgres", std::string("DROP DATABASE IF EXISTS ") + kColumnsDatabase);
        postgres.Execute("postgres", std::string("CREATE DATABASE ") + kColumnsDatabase);
        // Both statements go in one string and so in one transaction: either both tables appear or
        // neither does.
        postgres.Execute(kColumnsDatabase, wide + ";" + narrow);
        postgres.Execute(kColumnsDatabase, "VACUUM ANALYZE");
    });
    Once(cache, std::string("mariadb-") + kColumnsDatabase, [&] {
        // InnoDB allows at most 1,017 columns; Aria takes 1,600 and more.
        mariadb.Execute("", std::string("DROP DATABASE IF EXISTS ") + kColumnsDatabase + "; CREATE DATABASE " +
                                kColumnsDatabase);
        // The engine option applies to wide alone; narrow keeps the default engine.
        mariadb.Execute(kColumnsDatabase, wide + " ENGINE=Aria;" + narrow);
    });
    Once(cache, std::string("sqlite-") + kColumnsDatabase, [&] {
        std::string directory = SqliteServer(cache, kColumnsDatabase);
        fs::remove_all(directory);
        MakeDirectory(directory);
        korvo_test::ExecuteSqlite(directory + "/" + kColumnsDatabase, wide + ";" + narrow + ";");
    });
}

}  // namespace korvo_bench
