// The two phases of the program that wait on PostgreSQL, timed inside one
// process by the robot at the program's idle points: Table... until the
// Table Selection dialog is shown with its sorted list, and OK in that
// dialog until the last line of the sheet is drawn.  Then the same catalog
// queries as one bare PQexec each, in the same process.  Prints
// "NAME SECONDS" lines to --out.
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>
#include <w32_robot.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app.h"
#include "catalog_queries.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using Clock = std::chrono::steady_clock;


double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One bare PQexec, every value touched; returns the seconds it took.
double Bare(const std::string &server, const std::string &database, const char *sql, int minimumRows) {
    std::string uri = server;
    size_t slash = uri.find("@/") + 2;
    uri.replace(slash, uri.find('?') - slash, database);
    PGconn *conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
    auto start = Clock::now();
    PGresult *result = PQexec(conn, sql);
    size_t bytes = 0;
    int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < PQnfields(result); ++c) bytes += static_cast<size_t>(PQgetlength(result, r, c));
    PQclear(result);
    double seconds = Since(start);
    PQfinish(conn);
    if (rows < minimumRows || bytes == 0) throw std::runtime_error("too few rows from the bare query");
    return seconds;
}

}  // namespace

int main(int argc, char **argv) {
    std::string server, tables, columns, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--server") server = argv[i + 1];
        else if (a == "--tables") tables = argv[i + 1];
        else if (a == "--columns") columns = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
    }
    if (server.find("@/") == std::string::npos || tables.empty() || columns.empty() || out.empty()) {
        std::fprintf(stderr, "usage: bench_phases --server postgresql://USER@/DB?host=... --tables DB --columns DB --out FILE\n");
        return 2;
    }
    char windir[] = "/tmp/korvo-phases-XXXXXX";
    if (mkdtemp(windir) == nullptr) return 1;
    std::ofstream(std::string(windir) + "/KORVO.INI") << "[Server]\nIP=" << server << "\nPort=\nUsername=\n";
    setenv("WINDIR", windir, 1);

    Clock::time_point mark;
    double open = 0, sheet = 0;
    auto choose = [](const std::string &database) {
        w32::robot::Menu("Database", "Connect...");
        w32::robot::Key("Return");
        w32::robot::Key("Shift+Tab");
        w32::robot::Type(database);
        w32::robot::Key("Return");
    };
    choose(tables);
    w32::robot::Then([&] { mark = Clock::now(); });
    w32::robot::Menu("Database", "Table...");
    bool shown = false;
    w32::robot::Then([&] {
        open = Since(mark);
        shown = FindWindowA(nullptr, "Table Selection") != nullptr;
    });
    w32::robot::Key("Escape");
    choose(columns);
    w32::robot::Menu("Database", "Table...");
    w32::robot::Key("Shift+Tab");
    w32::robot::Type("wide");
    w32::robot::Then([&] { mark = Clock::now(); });
    w32::robot::Key("Return");
    w32::robot::Then([&] { sheet = Since(mark); });
    w32::robot::Menu("Database", "Exit");
    int status = w32::robot::Run(WinMain);
    std::remove((std::string(windir) + "/KORVO.INI").c_str());
    rmdir(windir);
    if (status != 0 || !shown || open == 0 || sheet == 0) {
        std::fprintf(stderr, "the program ended with %d before both phases were timed\n", status);
        return 1;
    }
    try {
        double bareListing = Bare(server, tables, korvo_bench::PostgresTablesQuery().c_str(), 1);
        double bareFields = Bare(server, columns, korvo_bench::PostgresFieldsQuery("wide").c_str(), 1);
        std::ofstream(out) << "open " << open << "\nbare_listing " << bareListing << "\nsheet " << sheet
                           << "\nbare_fields " << bareFields << "\n";
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
