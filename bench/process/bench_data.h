// The benchmarks' data, made once and kept in a cache directory between
// runs: a PostgreSQL cluster and a MariaDB data directory (each started
// here on its own socket and a free loopback port), and SQLite files, one
// database per server directory.
#pragma once

#include <sys/types.h>

#include <string>

#include "process.h"

namespace korvo_bench {

// How much of everything: the full figures, or a smoke run's.
struct Sizes {
    int manyTables = 200000;
    int someTables = 20000;
    int wideColumns = 1600;
    int narrowColumns = 20;
};

// Database names, the same on every engine.
std::string ManyTablesDatabase(const Sizes &sizes);
std::string SomeTablesDatabase(const Sizes &sizes);
const char kColumnsDatabase[] = "columns";  // tables "wide" and "narrow"

class CachedPostgres {
public:
    explicit CachedPostgres(std::string directory);  // initdb when missing
    ~CachedPostgres();
    void Start();
    int port() const { return port_; }
    const std::string &socketDirectory() const { return directory_; }
    std::string ServerName(const std::string &database) const;  // for the program
    static constexpr const char *kUser = "korvo";  // the superuser, trusted
    void Execute(const std::string &database, const std::string &sql) const;
    // Runs the statements on several sessions at once, each in transactions.
    void ExecuteParallel(const std::string &database, const std::vector<std::string> &statements) const;

private:
    std::string directory_;
    korvo_test::Account account_;
    int port_ = 0;
    pid_t pid_ = 0;
};

class CachedMariadb {
public:
    explicit CachedMariadb(std::string directory);  // mariadb-install-db when missing
    ~CachedMariadb();
    void Start();
    int port() const { return port_; }
    std::string ServerName() const { return "mariadb://127.0.0.1:" + std::to_string(port_); }
    void Execute(const std::string &database, const std::string &sql) const;
    void ExecuteParallel(const std::string &database, const std::vector<std::string> &statements) const;

private:
    std::string directory_;
    korvo_test::Account account_;
    int port_ = 0;
    pid_t pid_ = 0;
};

// Makes whatever the cache lacks; each data set is marked done only once
// complete, so that an interrupted run starts that set again.  Appends how
// long each creation took to CACHE/created.txt.
void MakeData(const std::string &cache, const Sizes &sizes, CachedPostgres &postgres, CachedMariadb &mariadb);

// The directory standing for the SQLite server that holds database.
std::string SqliteServer(const std::string &cache, const std::string &database);

}  // namespace korvo_bench
