// The network scenario of make bench: the whole journey (Connect and the
// databases, the first database's tables, the first table's fields)
// through a loopback proxy that delays each direction, beside the engines'
// own clients on the same journey: psql '\l', then '\dt' and '\d items' in
// one session; mariadb 'SHOW DATABASES', then 'SHOW TABLES; SHOW COLUMNS'.
// The proxy counts each side's turns (a wait for the server's answer).
// Ours is the client library in this process, as the program calls it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "delay_proxy.h"
#include "mariadb_server.h"
#include "postgres_server.h"
#include "wkorvo32.h"

extern char **environ;

namespace {

using korvo_test::DelayProxy;
using Clock = std::chrono::steady_clock;

constexpr char kPassword[] = "walk the line";

// Fetches every row of a result and frees it.
size_t Drain(ResultHandle result) {
    size_t rows = 0;
    if (result == nullptr) return 0;
    while (FetchRow(result) != nullptr) ++rows;
    FreeResult(result);
    return rows;
}

size_t DrainFields(ResultHandle result) {
    size_t fields = 0;
    if (result == nullptr) return 0;
    while (FetchField(result) != nullptr) ++fields;
    FreeResult(result);
    return fields;
}

std::string ErrorText() {
    char text[512] = "";
    GetErrorText(text);
    return text;
}

void OurJourney(const std::string &server) {
    int handle = ConnectServer(server.c_str());
    if (handle < 0) throw std::runtime_error("Connect failed: " + ErrorText());
    Drain(ListDatabases(handle));
    if (SelectDatabase(handle, "shop") != 0) throw std::runtime_error("the database: " + ErrorText());
    if (Drain(ListTables(handle)) == 0) throw std::runtime_error("no tables: " + ErrorText());
    if (DrainFields(ListFields(handle, "items")) == 0) throw std::runtime_error("no fields: " + ErrorText());
    CloseServer(handle);
}

void RunProcess(const std::vector<std::string> &argv, const std::vector<std::string> &environment) {
    std::vector<char *> args;
    for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envText(environment);
    for (char **e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
    std::vector<char *> env;
    for (std::string &e : envText) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
}

struct Figure {
    int turns = 0;
    std::vector<double> ms;
    double Median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

// Runs a journey through a fresh proxy each time: its turns (the last
// run's) and times.
Figure Measure(int serverPort, int delayMs, int runs, const std::function<void(int port)> &journey) {
    Figure figure;
    for (int run = 0; run <= runs; ++run) {  // run 0: the warm-up
        DelayProxy proxy(serverPort, delayMs);
        Clock::time_point start = Clock::now();
        journey(proxy.port());
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (run == 0) continue;
        figure.ms.push_back(ms);
        figure.turns = proxy.TotalTurns();
    }
    return figure;
}

struct Line {
    int delayMs;
    std::string engine, tls, process;
    Figure figure;
};

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 100 ? "%.1f" : "%.0f", value);
    return text;
}

}  // namespace

int main(int argc, char **argv) {
    int runs = 5;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    }
    try {
        // PostgreSQL with SCRAM passwords over TCP, and another over TLS.
        korvo_test::PostgresServer postgres;
        postgres.RequirePasswords();
        postgres.Start();
        korvo_test::PostgresServer postgresTls;
        postgresTls.RequireTls();
        postgresTls.Start();
        const std::string shop = "CREATE TABLE items (id integer PRIMARY KEY, name text NOT NULL, born date); "
                                 "CREATE TABLE bins (id integer); CREATE TABLE t1 (id integer)";
        for (korvo_test::PostgresServer *server : {&postgres, &postgresTls}) {
            server->Execute("postgres", std::string("SET password_encryption = 'scram-sha-256'; "
                                                    "CREATE ROLE walker LOGIN SUPERUSER PASSWORD '") +
                                            kPassword + "'");
            server->Execute("postgres", "CREATE DATABASE shop OWNER walker");
            server->Execute("shop", shop);
        }
        korvo_test::MariadbServer mariadb;
        mariadb.Start();
        mariadb.Execute("", "CREATE DATABASE shop");
        mariadb.Execute("shop", shop);

        std::vector<Line> rows;
        for (int delay : {0, 10, 25}) {
            for (bool tls : {false, true}) {
                korvo_test::PostgresServer &server = tls ? postgresTls : postgres;
                std::string mode = tls ? "require" : "prefer";
                auto uri = [&](int port, const char *database) {
                    return "postgresql://walker:walk%20the%20line@127.0.0.1:" + std::to_string(port) + "/" +
                           database + "?sslmode=" + mode;
                };
                std::string tlsLabel = tls ? "on" : "off";
                rows.push_back({delay, "PostgreSQL", tlsLabel, "wkorvo32",
                                Measure(server.port(), delay, runs, [&](int port) { OurJourney(uri(port, "")); })});
                rows.push_back({delay, "PostgreSQL", tlsLabel, "psql '\\l'; psql '\\dt' '\\d items'",
                                Measure(server.port(), delay, runs, [&](int port) {
                                    RunProcess({"psql", "-X", "-q", uri(port, "postgres"), "-c", "\\l"}, {});
                                    RunProcess({"psql", "-X", "-q", uri(port, "shop"), "-c", "\\dt", "-c", "\\d items"},
                                               {});
                                })});
            }
            std::string mariadbLabel = "off";
            rows.push_back({delay, "MariaDB", mariadbLabel, "wkorvo32", Measure(mariadb.port(), delay, runs, [&](int port) {
                                OurJourney("mariadb://127.0.0.1:" + std::to_string(port));
                            })});
            rows.push_back({delay, "MariaDB", mariadbLabel, "mariadb 'SHOW DATABASES'; mariadb 'SHOW TABLES; SHOW COLUMNS'",
                            Measure(mariadb.port(), delay, runs, [&](int port) {
                                std::vector<std::string> base = {"mariadb", "--no-defaults", "-h", "127.0.0.1", "-P",
                                                                 std::to_string(port), "-u", "root"};
                                std::vector<std::string> first = base, second = base;
                                first.insert(first.end(), {"-e", "SHOW DATABASES"});
                                second.insert(second.end(), {"shop", "-e", "SHOW TABLES; SHOW COLUMNS FROM items"});
                                RunProcess(first, {});
                                RunProcess(second, {});
                            })});
        }

        std::string report =
            "Network (a loopback proxy of the bench's own delays each direction; the whole journey: Connect "
            "and the databases, the first database's tables, the first table's fields; turns are the client's "
            "waits for an answer, counted by the proxy; " +
            std::to_string(runs) +
            " runs after a warm-up; ours is the client library in the bench's process):\n\n"
            "| Delay each way ms | Engine | TLS | Process | Turns | Median ms | Min ms | Max ms | Ours / this |\n"
            "|---:|---|---|---|---:|---:|---:|---:|---:|\n";
        std::string targets;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Line &row = rows[i];
            const Line &ours = rows[i % 2 == 0 ? i : i - 1];
            auto [low, high] = std::minmax_element(row.figure.ms.begin(), row.figure.ms.end());
            std::string ratio = i % 2 == 1 ? Fixed(ours.figure.Median() / row.figure.Median() * 100) : "";
            if (!ratio.empty()) {
                char text[16];
                std::snprintf(text, sizeof text, "%.2f", ours.figure.Median() / row.figure.Median());
                ratio = text;
            }
            report += "| " + std::to_string(row.delayMs) + " | " + row.engine + " | " + row.tls + " | " + row.process +
                      " | " + std::to_string(row.figure.turns) + " | " + Fixed(row.figure.Median()) + " | " +
                      Fixed(*low) + " | " + Fixed(*high) + " | " + ratio + " |\n";
            if (i % 2 == 1 && row.delayMs == 10 && row.tls == "off") {
                bool postgresRow = row.engine == "PostgreSQL";
                int turnGoal = postgresRow ? 12 : 6;
                double timeGoal = postgresRow ? 0.6 : 0.9;
                double r = ours.figure.Median() / row.figure.Median();
                auto verdict = [](bool met) { return met ? std::string("met") : std::string("**missed**"); };
                targets += "- " + verdict(ours.figure.turns <= turnGoal) + ": " + row.engine +
                           ", 20 ms round trip: at most " + std::to_string(turnGoal) + " turns (" +
                           std::to_string(ours.figure.turns) + ", the peer " + std::to_string(row.figure.turns) +
                           ")\n";
                char text[200];
                std::snprintf(text, sizeof text, "at most %.1f x the peer (%.2f x: %s ms against %s ms)", timeGoal, r,
                              Fixed(ours.figure.Median()).c_str(), Fixed(row.figure.Median()).c_str());
                targets += "- " + verdict(r <= timeGoal) + ": " + row.engine + ", 20 ms round trip: " + text + "\n";
            }
        }
        report += "\n" + targets;
        std::fputs(report.c_str(), stdout);
        if (!out.empty()) std::ofstream(out) << report;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_network: %s\n", error.what());
        return 1;
    }
    return 0;
}
