// make bench: the whole program on the headless display, driven by
// W32_SCRIPT, beside the tools a user would otherwise pick, each run as a
// whole process, interleaved run by run.  Writes the results as Markdown.
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "bench_data.h"
#include "catalog_queries.h"
#include "measure.h"

namespace fs = std::filesystem;
using namespace korvo_bench;

namespace {


// The bare listing of one schema's names that the PostgreSQL listing is
// judged against.
const char kBareRelnamesQuery[] =
    "SELECT relname FROM pg_class WHERE relkind IN ('r','v') AND relnamespace='public'::regnamespace ORDER BY 1";
const char kBareRelnames[] =
    "psql -At -c \"SELECT relname FROM pg_class WHERE relkind IN ('r','v') AND relnamespace='public'::regnamespace ORDER BY 1\"";

struct Options {
    std::string cache, program, library, systemLibrary, sqliteUncapped, phases, out;
    int runs = 5;
    bool smoke = false;
    bool callgrind = true;
    bool dataOnly = false;
    std::string only;  // run just the row groups whose "scenario, engine" contains this
};

// A row group: ours and its peers, measured in turn within each run.
struct Row {
    std::string scenario, engine;
    std::vector<Command> commands;  // ours first
    std::function<std::string()> check;  // after the warm-up: "" or what went wrong
    std::vector<Summary> results;
};

std::string Replace(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Bench {
public:
    explicit Bench(Options options) : o_(std::move(options)), work_(o_.cache + "/run") {
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    // Our program with the server proposed in KORVO.INI and the script.
    Command Ours(const std::string &label, const std::string &server, const std::string &script,
                 const std::string &libraryDir) {
        // The Connect dialog takes 99 characters: a longer name would be cut.
        if (server.size() > 99) throw std::runtime_error("server name longer than 99 characters: " + server);
        std::string dir = work_ + "/" + std::to_string(++made_);
        fs::create_directories(dir);
        std::ofstream(dir + "/KORVO.INI") << "[Server]\nIP=" << server << "\nPort=\nUsername=\n";
        std::ofstream(dir + "/script.w32") << script;
        Command c;
        c.label = label;
        c.argv = {o_.program};
        c.env = {{"W32_BACKEND", "headless"}, {"W32_SCRIPT", dir + "/script.w32"}, {"WINDIR", dir}};
        // The program finds its own library beside it, as a user runs it;
        // a search path of its own costs the loader a look in each of the
        // path's platform subdirectories for every library it loads.
        std::error_code error;
        if (!fs::equivalent(libraryDir, fs::path(o_.program).parent_path() / "wkorvo32", error))
            c.env["LD_LIBRARY_PATH"] = libraryDir;
        return c;
    }

    static std::string TablesScript(const std::string &database, const std::string &after) {
        return "menu \"Database\" \"Connect...\"\nkey Return\nkey Shift+Tab\ntype \"" + database +
               "\"\nkey Return\nmenu \"Database\" \"Table...\"\n" + after + "menu \"Database\" \"Exit\"\n";
    }
    static std::string SheetScript(const std::string &database, const std::string &table) {
        return TablesScript(database, "key Shift+Tab\ntype \"" + table + "\"\nkey Return\n");
    }

    // The same command once more, unmeasured, with a dump or a trace to
    // show that it did the work.
    std::function<std::string()> DialogShown(const Command &ours) {
        return [this, ours] {
            Command c = ours;
            std::string dump = work_ + "/check-dump.txt";
            std::string script = Replace(ReadFile(c.env["W32_SCRIPT"]), "key Escape\n",
                                         "dump \"" + dump + "\"\nkey Escape\n");
            std::string path = c.env["W32_SCRIPT"] + ".check";
            std::ofstream(path) << script;
            c.env["W32_SCRIPT"] = path;
            fs::remove(dump);
            Sample s = Measure(c, work_ + "/check.log");
            std::string tree = ReadFile(dump);
            if (s.status != 0) return "exit status " + std::to_string(s.status);
            if (tree.find("text=\"Table Selection\"") == std::string::npos) return "no Table Selection dialog:\n" + tree;
            if (tree.find("Error") != std::string::npos) return "an error box:\n" + tree;
            return std::string();
        };
    }
    std::function<std::string()> SheetDrawn(const Command &ours, const std::string &lastField) {
        return [this, ours, lastField] {
            Command c = ours;
            std::string trace = work_ + "/check-trace.txt";
            fs::remove(trace);
            c.env["W32_TRACE"] = trace;
            Sample s = Measure(c, work_ + "/check.log");
            if (s.status != 0) return "exit status " + std::to_string(s.status);
            if (ReadFile(trace).find("text=\"" + lastField + "\"") == std::string::npos)
                return "the sheet has no line " + lastField;
            return std::string();
        };
    }

    void Add(Row row) {
        if (!o_.only.empty() && (row.scenario + ", " + row.engine).find(o_.only) == std::string::npos) return;
        rows_.push_back(std::move(row));
    }

    void RunAll() {
        for (Row &row : rows_) {
            std::fprintf(stderr, "bench: %s, %s\n", row.scenario.c_str(), row.engine.c_str());
            row.results.assign(row.commands.size(), Summary{});
            for (const Command &c : row.commands)
                if (c.runs == 0) Expect(c, Measure(c, Log()));  // warm-up
            if (row.check) {
                std::string wrong = row.check();
                if (!wrong.empty())
                    throw std::runtime_error(row.scenario + ", " + row.engine + ": " + wrong + "\n" + ReadFile(Log()));
            }
            for (int run = 0; run < o_.runs; ++run)
                for (size_t i = 0; i < row.commands.size(); ++i) {
                    const Command &c = row.commands[i];
                    int wanted = c.runs == 0 ? o_.runs : c.runs;
                    if (run >= wanted) continue;
                    Sample s = Measure(c, Log());
                    Expect(c, s);
                    row.results[i].samples.push_back(s);
                }
        }
    }

    const std::vector<Row> &rows() const { return rows_; }
    const Options &options() const { return o_; }
    const std::string &work() const { return work_; }

private:
    std::string Log() const { return work_ + "/stderr.txt"; }
    void Expect(const Command &c, const Sample &s) const {
        if (s.status != 0)
            throw std::runtime_error(c.label + " ended with status " + std::to_string(s.status) + ":\n" +
                                     ReadFile(Log()));
    }

    Options o_;
    std::string work_;
    int made_ = 0;
    std::vector<Row> rows_;
};

std::string Psql(const CachedPostgres &pg, const std::string &database) {
    return "psql -X -q -P pager=off -h " + pg.socketDirectory() + " -p " + std::to_string(pg.port()) +
           " -U korvo -d " + database;
}

std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

Command Peer(const std::string &label, std::vector<std::string> argv, int runs = 0) {
    Command c;
    c.label = label;
    c.argv = std::move(argv);
    c.runs = runs;
    return c;
}

std::vector<std::string> With(std::vector<std::string> words, std::initializer_list<std::string> more) {
    words.insert(words.end(), more);
    return words;
}

// Instructions executed by the whole process under callgrind.
long long Instructions(const Command &ours, const std::string &work, const std::string &name) {
    Command c = ours;
    std::string out = work + "/callgrind." + name;
    c.argv.insert(c.argv.begin(), {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out});
    Sample s = Measure(c, work + "/callgrind-" + name + ".log");
    if (s.status != 0) throw std::runtime_error("callgrind of " + name + " failed:\n" + ReadFile(work + "/callgrind-" + name + ".log"));
    std::istringstream in(ReadFile(out));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) return std::atoll(line.c_str() + line.find(':') + 1);
    throw std::runtime_error("no totals in " + out);
}

std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds < 0.1 ? "%.1f" : "%.0f", seconds * 1000);
    return text;
}

std::string Mb(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", kib / 1024.0);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

const Summary *Find(const std::vector<Row> &rows, const std::string &scenario, const std::string &engine,
                    const std::string &labelStart) {
    for (const Row &r : rows)
        if (r.scenario == scenario && r.engine == engine)
            for (size_t i = 0; i < r.commands.size(); ++i)
                if (r.commands[i].label.rfind(labelStart, 0) == 0 && !r.results[i].samples.empty()) return &r.results[i];
    return nullptr;
}

struct Phases {
    std::vector<double> open, bareListing, sheet, bareFields;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&] {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return std::string(argv[++i]);
        };
        if (a == "--cache") o.cache = value();
        else if (a == "--program") o.program = value();
        else if (a == "--library") o.library = value();
        else if (a == "--system-library") o.systemLibrary = value();
        else if (a == "--sqlite3-uncapped") o.sqliteUncapped = value();
        else if (a == "--phases") o.phases = value();
        else if (a == "--runs") o.runs = std::atoi(value().c_str());
        else if (a == "--out") o.out = value();
        else if (a == "--smoke") o.smoke = true;
        else if (a == "--no-callgrind") o.callgrind = false;
        else if (a == "--data-only") o.dataOnly = true;
        else if (a == "--only") o.only = value();
        else if (a == "--spawn") SpawnHelperPath() = value();
        else {
            std::cerr << "unknown option " << a << "\n";
            return 2;
        }
    }
    if (SpawnHelper().empty() || o.cache.empty() || o.program.empty() || o.library.empty() || o.out.empty()) {
        std::cerr << "usage: bench_scenarios --spawn BENCH_SPAWN --cache DIR --program EXE --library DIR --out FILE.md [--runs N]\n"
                     "  [--system-library DIR] [--sqlite3-uncapped EXE] [--phases EXE] [--smoke] [--no-callgrind] [--only TEXT]\n";
        return 2;
    }
    try {
        Sizes sizes;
        if (o.smoke) sizes = Sizes{300, 30, 1600, 20};
        fs::create_directories(o.cache);
        fs::permissions(o.cache, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        CachedPostgres pg(o.cache + "/postgresql");
        CachedMariadb maria(o.cache + "/mariadb");
        pg.Start();
        maria.Start();
        MakeData(o.cache, sizes, pg, maria);
        if (o.dataOnly) return 0;

        Bench bench(o);
        std::string many = ManyTablesDatabase(sizes), some = SomeTablesDatabase(sizes);
        std::string manyLabel = std::to_string(sizes.manyTables) + " tables";
        std::string someLabel = std::to_string(sizes.someTables) + " tables";
        std::string mariadbCli = "mariadb --no-defaults -h 127.0.0.1 -P " + std::to_string(maria.port()) + " -u root";
        // The same servers through Debian's ODBC drivers.
        std::string pgOdbc = "odbc:DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(pg.port()) +
                             ";DATABASE=postgres;UID=" + CachedPostgres::kUser;
        std::string mariaOdbc =
            "odbc:DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(maria.port()) + ";UID=root";
        // Debian's libsqlite3 takes over a minute on the big schema: once.
        int slowRuns = o.smoke ? 0 : 1;

        {
            Row row{"1. start to first paint, exit", "-", {}, nullptr, {}};
            row.commands.push_back(bench.Ours("wkorvors", SqliteServer(o.cache, kColumnsDatabase), "key Alt+F4\n", o.library));
            row.commands.push_back(Peer("/bin/true", {"/bin/true"}));
            bench.Add(row);
        }
        auto tables = [&](const std::string &scenario, const std::string &db, bool big) {
            {
                Row row{scenario, "PostgreSQL", {}, nullptr, {}};
                row.commands.push_back(bench.Ours("wkorvors", pg.ServerName("postgres"), Bench::TablesScript(db, "key Escape\n"), o.library));
                row.check = bench.DialogShown(row.commands[0]);
                row.commands.push_back(bench.Ours("wkorvors through psqlODBC", pgOdbc, Bench::TablesScript(db, "key Escape\n"), o.library));
                row.commands.push_back(Peer("psql -c '\\dt'", With(Words(Psql(pg, db)), {"-c", "\\dt"})));
                row.commands.push_back(Peer("psql -At -c 'SELECT ...' (the catalog listing)", With(Words(Psql(pg, db)), {"-At", "-c", korvo_bench::PostgresTablesQuery()})));
                row.commands.push_back(Peer(kBareRelnames, With(Words(Psql(pg, db)), {"-At", "-c", kBareRelnamesQuery})));
                bench.Add(row);
            }
            {
                Row row{scenario, "SQLite", {}, nullptr, {}};
                std::string server = SqliteServer(o.cache, db);
                row.commands.push_back(bench.Ours("wkorvors (SQLite from source, uncapped)", server, Bench::TablesScript(db, "key Escape\n"), o.library));
                row.check = bench.DialogShown(row.commands[0]);
                if (!o.systemLibrary.empty()) {
                    Command debian = bench.Ours("wkorvors (Debian's libsqlite3)", server, Bench::TablesScript(db, "key Escape\n"), o.systemLibrary);
                    debian.runs = big ? slowRuns : 0;
                    if (!big || slowRuns > 0) row.commands.push_back(debian);
                }
                if (!big || slowRuns > 0) row.commands.push_back(Peer("sqlite3 FILE .tables (Debian)", {"sqlite3", server + "/" + db, ".tables"}, big ? slowRuns : 0));
                if (!o.sqliteUncapped.empty())
                    row.commands.push_back(Peer("sqlite3 FILE .tables (same source, uncapped)", {o.sqliteUncapped, server + "/" + db, ".tables"}));
                bench.Add(row);
            }
            {
                Row row{scenario, "MariaDB", {}, nullptr, {}};
                row.commands.push_back(bench.Ours("wkorvors", maria.ServerName(), Bench::TablesScript(db, "key Escape\n"), o.library));
                row.check = bench.DialogShown(row.commands[0]);
                row.commands.push_back(bench.Ours("wkorvors through Connector/ODBC", mariaOdbc, Bench::TablesScript(db, "key Escape\n"), o.library));
                row.commands.push_back(Peer("mariadb -e 'SHOW TABLES'", With(Words(mariadbCli), {db, "-e", "SHOW TABLES"})));
                row.commands.push_back(Peer("mariadb -N -e 'SELECT ...' (the catalog listing)", With(Words(mariadbCli), {db, "-N", "-e", korvo::mariadb::kListTables})));
                bench.Add(row);
            }
        };
        auto sheet = [&](const std::string &scenario, const std::string &table, int columns) {
            std::string last = "c" + std::to_string(columns - 1);
            std::string db = kColumnsDatabase;
            {
                Row row{scenario, "PostgreSQL", {}, nullptr, {}};
                row.commands.push_back(bench.Ours("wkorvors", pg.ServerName("postgres"), Bench::SheetScript(db, table), o.library));
                row.check = bench.SheetDrawn(row.commands[0], last);
                row.commands.push_back(bench.Ours("wkorvors through psqlODBC", pgOdbc, Bench::SheetScript(db, table), o.library));
                row.commands.push_back(Peer("psql -c '\\d " + table + "'", With(Words(Psql(pg, db)), {"-c", "\\d " + table})));
                row.commands.push_back(Peer("psql -At -c 'SELECT ...' (the fields query)", With(Words(Psql(pg, db)), {"-At", "-c", korvo_bench::PostgresFieldsQuery(table)})));
                bench.Add(row);
            }
            {
                Row row{scenario, "SQLite", {}, nullptr, {}};
                std::string server = SqliteServer(o.cache, db);
                row.commands.push_back(bench.Ours("wkorvors", server, Bench::SheetScript(db, table), o.library));
                row.check = bench.SheetDrawn(row.commands[0], last);
                row.commands.push_back(Peer("sqlite3 FILE 'PRAGMA table_info(" + table + ")'", {"sqlite3", server + "/" + db, "PRAGMA table_info(" + table + ")"}));
                bench.Add(row);
            }
            {
                Row row{scenario, "MariaDB", {}, nullptr, {}};
                row.commands.push_back(bench.Ours("wkorvors", maria.ServerName(), Bench::SheetScript(db, table), o.library));
                row.check = bench.SheetDrawn(row.commands[0], last);
                row.commands.push_back(bench.Ours("wkorvors through Connector/ODBC", mariaOdbc, Bench::SheetScript(db, table), o.library));
                row.commands.push_back(Peer("mariadb -e 'SHOW COLUMNS FROM " + table + "'", With(Words(mariadbCli), {db, "-e", "SHOW COLUMNS FROM " + table})));
                bench.Add(row);
            }
        };
        tables("2. Table Selection dialog shown, " + manyLabel, many, true);
        sheet("3. sheet of " + std::to_string(sizes.wideColumns) + " fields", "wide", sizes.wideColumns);
        tables("4a. Table Selection dialog shown, " + someLabel, some, false);
        sheet("4b. sheet of " + std::to_string(sizes.narrowColumns) + " fields", "narrow", sizes.narrowColumns);

        bench.RunAll();

        // The in-process phases against PostgreSQL, one process a run.
        Phases phases;
        if (!o.phases.empty()) {
            for (int run = 0; run <= o.runs; ++run) {
                std::string out = bench.work() + "/phases.txt";
                Command c = Peer("phases", {o.phases, "--server", pg.ServerName("postgres"), "--tables", many,
                                           "--columns", kColumnsDatabase, "--out", out});
                c.env["LD_LIBRARY_PATH"] = o.library;
                c.env["W32_BACKEND"] = "headless";
                Sample s = Measure(c, bench.work() + "/phases.log");
                if (s.status != 0) throw std::runtime_error("phases failed:\n" + ReadFile(bench.work() + "/phases.log"));
                if (run == 0) continue;  // warm-up
                std::istringstream in(ReadFile(out));
                std::string key;
                double value;
                while (in >> key >> value) {
                    if (key == "open") phases.open.push_back(value);
                    else if (key == "bare_listing") phases.bareListing.push_back(value);
                    else if (key == "sheet") phases.sheet.push_back(value);
                    else if (key == "bare_fields") phases.bareFields.push_back(value);
                }
            }
        }

        long long startIr = 0, sheetIr = 0;
        if (o.callgrind) {
            for (const Row &r : bench.rows()) {
                if (r.scenario.rfind("1.", 0) == 0 && startIr == 0) startIr = Instructions(r.commands[0], bench.work(), "start");
                if (r.scenario.rfind("3.", 0) == 0 && r.engine == "SQLite") sheetIr = Instructions(r.commands[0], bench.work(), "sheet");
            }
        }

        // The report.
        std::ostringstream md;
        std::time_t now = std::time(nullptr);
        char date[64];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M %Z", std::localtime(&now));
        utsname host{};
        uname(&host);
        md << "# Benchmark results\n\n"
           << "Written by `make bench` on " << date << ": " << std::thread::hardware_concurrency() << " cores, "
           << host.sysname << " " << host.release << " " << host.machine << ". " << o.runs
           << " runs of every process after one warm-up, ours and its peers interleaved run by run;"
           << " times are whole processes from fork to exit, peak memory is the largest resident set of the runs."
           << " The ratio is ours (the row group's first line) to that line.\n\n";
        if (o.smoke) md << "**Smoke run on tiny data: these figures mean nothing.**\n\n";
        md << "Data (cached in `" << o.cache << "`, made once):\n\n```\n" << ReadFile(o.cache + "/created.txt") << "```\n\n";
        md << "| Scenario | Engine | Process | Median ms | Min ms | Max ms | Runs | Peak MB | Ours / this |\n"
           << "|---|---|---|---:|---:|---:|---:|---:|---:|\n";
        for (const Row &r : bench.rows()) {
            double ours = r.results[0].Median();
            for (size_t i = 0; i < r.commands.size(); ++i) {
                const Summary &s = r.results[i];
                if (s.samples.empty()) continue;
                md << "| " << r.scenario << " | " << r.engine << " | " << r.commands[i].label << " | " << Ms(s.Median())
                   << " | " << Ms(s.Min()) << " | " << Ms(s.Max()) << " | " << s.samples.size() << " | "
                   << Mb(s.PeakKiB()) << " | " << (i == 0 ? std::string("") : Fixed(ours / s.Median(), 2)) << " |\n";
            }
        }
        if (o.callgrind)
            md << "\nInstructions (callgrind, whole process, SQLite): start to first paint and exit "
               << startIr << "; sheet of " << sizes.wideColumns << " fields " << sheetIr << ".\n";
        if (!o.phases.empty()) {
            md << "\nIn-process phases against PostgreSQL (robot-driven, median of " << phases.open.size()
               << " processes; the bare queries through libpq in the same process right after):\n\n"
               << "| Phase | Median ms | Bare libpq ms | Ratio |\n|---|---:|---:|---:|\n"
               << "| Table... until the dialog is shown with its sorted list (" << manyLabel << ") | "
               << Ms(Median(phases.open)) << " | " << Ms(Median(phases.bareListing)) << " | "
               << Fixed(Median(phases.open) / Median(phases.bareListing), 2) << " |\n"
               << "| OK in Table Selection to the last line of the " << sizes.wideColumns << "-field sheet | "
               << Ms(Median(phases.sheet)) << " | " << Ms(Median(phases.bareFields)) << " | "
               << Fixed(Median(phases.sheet) / Median(phases.bareFields), 2) << " |\n";
        }
        // The targets, judged on this run's figures.
        md << "\n## Targets\n\n";
        auto judge = [&](const std::string &what, bool met, const std::string &figures) {
            md << "- " << (met ? "met" : "**missed**") << ": " << what << " (" << figures << ")\n";
        };
        std::string s2 = "2. Table Selection dialog shown, " + manyLabel;
        if (auto ours = Find(bench.rows(), s2, "PostgreSQL", "wkorvors")) {
            auto dt = Find(bench.rows(), s2, "PostgreSQL", "psql -c");
            auto bare = Find(bench.rows(), s2, "PostgreSQL", "psql -At");
            judge("PostgreSQL, " + manyLabel + ": at most 1 s", ours->Median() <= 1.0, Ms(ours->Median()) + " ms");
            judge("PostgreSQL, " + manyLabel + ": at most 1.3 x the bare catalog listing", ours->Median() <= 1.3 * bare->Median(),
                  Fixed(ours->Median() / bare->Median(), 2) + " x");
            judge("PostgreSQL, " + manyLabel + ": faster than psql -c '\\dt'", ours->Median() < dt->Median(),
                  Ms(ours->Median()) + " ms against " + Ms(dt->Median()) + " ms");
            judge("peak memory with " + manyLabel + " listed: at most 40 MB", ours->PeakKiB() <= 40 * 1024,
                  Mb(ours->PeakKiB()) + " MB");
        }
        if (auto ours = Find(bench.rows(), s2, "PostgreSQL", "wkorvors")) {
            if (auto bare = Find(bench.rows(), s2, "PostgreSQL", kBareRelnames))
                judge("PostgreSQL, " + manyLabel + " to the shown list: at most 1.0 x " + kBareRelnames,
                      ours->Median() <= bare->Median(),
                      Fixed(ours->Median() / bare->Median(), 2) + " x: " + Ms(ours->Median()) + " ms against " +
                          Ms(bare->Median()) + " ms");
        }
        for (const char *engine : {"SQLite", "MariaDB"})
            if (auto ours = Find(bench.rows(), s2, engine, "wkorvors"))
                judge(std::string(engine) + ", peak memory with " + manyLabel + " listed: at most 40 MB",
                      ours->PeakKiB() <= 40 * 1024, Mb(ours->PeakKiB()) + " MB");
        if (auto ours = Find(bench.rows(), s2, "SQLite", "wkorvors (SQLite from source"))
            judge("SQLite, " + manyLabel + " opened: at most 2 s", ours->Median() <= 2.0, Ms(ours->Median()) + " ms");
        std::string s3 = "3. sheet of " + std::to_string(sizes.wideColumns) + " fields";
        if (auto ours = Find(bench.rows(), s3, "PostgreSQL", "wkorvors")) {
            auto d = Find(bench.rows(), s3, "PostgreSQL", "psql -c");
            judge("sheet of " + std::to_string(sizes.wideColumns) + " fields: faster than psql -c '\\d TABLE'",
                  ours->Median() < d->Median(), Ms(ours->Median()) + " ms against " + Ms(d->Median()) + " ms");
        }
        if (auto ours = Find(bench.rows(), s3, "PostgreSQL", "wkorvors")) {
            auto d = Find(bench.rows(), s3, "PostgreSQL", "psql -c");
            judge("PostgreSQL, sheet of " + std::to_string(sizes.wideColumns) + " fields: at most 0.8 x psql -c '\\d wide'",
                  ours->Median() <= 0.8 * d->Median(),
                  Fixed(ours->Median() / d->Median(), 2) + " x: " + Ms(ours->Median()) + " ms against " +
                      Ms(d->Median()) + " ms");
        }
        if (auto ours = Find(bench.rows(), "1. start to first paint, exit", "-", "wkorvors")) {
            auto floor = Find(bench.rows(), "1. start to first paint, exit", "-", "/bin/true");
            double above = ours->Median() - floor->Median();
            judge("start to the painted main window: at most 1.5 ms above /bin/true", above <= 0.0015,
                  Ms(above) + " ms above: " + Ms(ours->Median()) + " ms against " + Ms(floor->Median()) + " ms");
        }
        // Ours against a peer's command, in the same row group of this run.
        auto against = [&](const std::string &what, const std::string &scenario, const std::string &engine,
                           const std::string &peer, const std::string &shown, double most) {
            auto ours = Find(bench.rows(), scenario, engine, "wkorvors");
            auto other = Find(bench.rows(), scenario, engine, peer);
            if (ours == nullptr || other == nullptr) return;
            double ratio = ours->Median() / other->Median(), over = ours->Median() - most * other->Median();
            judge(what + ": at most " + Fixed(most, 1) + " x " + shown, ratio <= most,
                  Ms(ours->Median()) + " ms against " + Ms(other->Median()) + " ms, " + Fixed(ratio, 2) + " x" +
                      (over > 0 ? "; " + Ms(over) + " ms over" : ""));
        };
        std::string s4b = "4b. sheet of " + std::to_string(sizes.narrowColumns) + " fields";
        against("SQLite, sheet of " + std::to_string(sizes.wideColumns) + " fields", s3, "SQLite", "sqlite3 FILE 'PRAGMA",
                "sqlite3 FILE 'PRAGMA table_info(wide)'", 1.3);
        against("SQLite, sheet of " + std::to_string(sizes.narrowColumns) + " fields", s4b, "SQLite", "sqlite3 FILE 'PRAGMA",
                "sqlite3 FILE 'PRAGMA table_info(narrow)'", 1.3);
        against("MariaDB, " + manyLabel, s2, "MariaDB", "mariadb -e 'SHOW TABLES'", "mariadb -e 'SHOW TABLES'", 1.0);
        against("MariaDB, sheet of " + std::to_string(sizes.wideColumns) + " fields", s3, "MariaDB", "mariadb -e 'SHOW COLUMNS",
                "mariadb -e 'SHOW COLUMNS FROM wide'", 1.0);
        if (auto ours = Find(bench.rows(), "1. start to first paint, exit", "-", "wkorvors")) {
            auto floor = Find(bench.rows(), "1. start to first paint, exit", "-", "/bin/true");
            double above = ours->Median() - floor->Median();
            judge("start to first paint: at most 15 ms above a bare process start", above <= 0.015, Ms(above) + " ms above");
        }
        if (!phases.open.empty()) {
            double open = Median(phases.open), bare = Median(phases.bareListing);
            judge("dialog on " + manyLabel + " (in-process): at most 1 s", open <= 1.0, Ms(open) + " ms");
            judge("dialog on " + manyLabel + " (in-process): at most 1.3 x the bare libpq listing", open <= 1.3 * bare,
                  Fixed(open / bare, 2) + " x");
            double sh = Median(phases.sheet), bf = Median(phases.bareFields);
            judge("OK to the last line of the sheet (in-process): at most 1.3 x the bare fields query", sh <= 1.3 * bf,
                  Fixed(sh / bf, 2) + " x");
        }
        std::ofstream(o.out) << md.str();
        std::cout << md.str();
    } catch (const std::exception &error) {
        std::cerr << "bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
