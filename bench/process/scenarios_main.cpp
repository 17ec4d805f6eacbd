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
#include <memory>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench_data.h"
#include "catalog_queries.h"
#include "measure.h"
#include "text_files.h"

namespace fs = std::filesystem;
using namespace korvo_bench;

namespace {


// The bare listing of one schema's names that the PostgreSQL listing is
// judged against.
const char kBareRelnamesQuery[] =
    "SELECT relname FROM pg_class WHERE relkind IN ('r','v') AND relnamespace='public'::regnamespace ORDER BY 1";
// The command as the results show it. It is both the label of a row and the text Find looks for,
// so it must go on describing what kBareRelnamesQuery runs.
const char kBareRelnames[] =
    "psql -At -c \"SELECT relname FROM pg_class WHERE relkind IN ('r','v') AND relnamespace='public'::regnamespace ORDER BY 1\"";

// Filled from the command line by main. An empty systemLibrary, sqliteUncapped or phases leaves
// out the measurements that need it; the other paths are required.
struct Options {
    std::string cache, program, library, systemLibrary, sqliteUncapped, phases, out;
    int runs = 5;
    bool smoke = false;
    bool callgrind = true;
    bool dataOnly = false;
    std::string only;  // run just the row groups whose "scenario, engine" contains this
};

// One process of a row group, named by its key for the goals.
struct Line {
    std::string key;  // "ours" for the program as the user runs it
    Command command;
    Summary result;
};

// A row group: ours and its peers on one scenario and engine, measured in
// turn within each run.
struct Row {
    std::string scenario;  // the scenario's key
    std::string title, engine;
    std::vector<Line> lines;  // ours first
    std::function<std::string()> check;  // after the warm-up: "" or what went wrong
};

// What ours does in a scenario.
enum class Work {
    kStart,   // start to the first painted main window, Alt+F4
    kTables,  // Connect, choose the database, Table..., Escape once the dialog is shown, Exit
    kSheet,   // the same, then the table's name and OK: its sheet of fields
};

// One scenario: the same work on each of its engines, a row group each.
struct Scenario {
    std::string key;     // as the goals name it
    std::string title;   // as the results show it
    Work work;
    std::string object;  // the database listed, or the table whose sheet is drawn
    int fields = 0;      // the sheet's fields: its last line is c<fields - 1>
    bool big = false;    // Debian's libsqlite3 takes over a minute here: its lines run once
    std::vector<std::string> engines;
};

// The figure a goal judges, of one line against its bound.
enum class Figure {
    kSeconds,  // the median, at most bound seconds
    kPeakMb,   // the peak resident set, at most bound MB
    kTimes,    // the median, at most bound times the peer line's
    kMsAbove,  // the median, at most bound ms above the peer line's
};

// A goal: one figure of one line of one row group, judged once.
struct Goal {
    std::string scenario, engine;
    Figure figure;
    double bound;
    std::string peer = "";      // for kTimes and kMsAbove
    std::string line = "ours";  // the line judged
};

// Replaces every occurrence, going on behind the inserted text. DialogShown relies on that: its
// replacement ends with the very "key Escape\n" it searches for, and rescanning it would never
// end. For the same reason from must not be empty.
std::string Replace(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

using korvo_test::ReadFile;

class Bench {
public:
    // work_ is built from o_ and not from the parameter, which has been moved from by then.
    explicit Bench(Options options) : o_(std::move(options)), work_(o_.cache + "/run") {
        // Starts from an empty directory, so files of an earlier run can't be taken for this one's
        // and the numbering of the subdirectories can begin again at 1.
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    // Our program with the server proposed in KORVO.INI and the script.
    Command Ours(const std::string &label, const std::string &server, const std::string &script,
                 const std::string &libraryDir) {
        // The Connect dialog takes 99 characters: a longer name would be cut.
        if (server.size() > 99) throw std::runtime_error("server name longer than 99 characters: " + server);
        // One directory per command (run/1, run/2, ...), because all commands are prepared before
        // the first is run and each needs its own KORVO.INI and script.
        std::string dir = work_ + "/" + std::to_string(++made_);
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a process can read it.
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
        // With an error code, equivalent answers false instead of throwing when one of the paths
        // doesn't exist, and the search path is then set.
        if (!fs::equivalent(libraryDir, fs::path(o_.program).parent_path() / "wkorvo32", error))
            c.env["LD_LIBRARY_PATH"] = libraryDir;
        return c;
    }

    // Connects to the database and opens the Table Selection dialog, runs the lines in after, then
    // leaves by the menu. The text in after must be whole lines, each ending in a newline, since
    // the Exit line is appended directly to it.
    static std::string TablesScript(const std::string &database, const std::string &after) {
        return "menu \"Database\" \"Connect...\"\nkey Return\nkey Shift+Tab\ntype \"" + database +
               "\"\nkey Return\nmenu \"Database\" \"Table...\"\n" + after + "menu \"Database\" \"Exit\"\n";
    }
    // Goes back from the list to the name field as TablesScript does in the Connect dialog, types
    // the table and accepts it with Return, which leads to its sheet.
    static std::string SheetScript(const std::string &database, const std::string &table) {
        return TablesScript(database, "key Shift+Tab\ntype \"" + table + "\"\nkey Return\n");
    }

    // The same command once more, unmeasured, with a dump or a trace to
    // show that it did the work.
    std::function<std::string()> DialogShown(const Command &ours) {
        // The command is captured by value: the caller passes an element of a vector that still
        // grows and is later moved into rows_, so a reference would dangle.
        return [this, ours] {
            Command c = ours;
            std::string dump = work_ + "/check-dump.txt";
            // The dump has to come before Escape, while the dialog is still open. The script must
            // therefore contain "key Escape\n", as those made for the tables scenarios do.
            std::string script = Replace(ReadFile(c.env["W32_SCRIPT"]), "key Escape\n",
                                         "dump \"" + dump + "\"\nkey Escape\n");
            // Written beside the original, which the measured runs go on using without the dump.
            std::string path = c.env["W32_SCRIPT"] + ".check";
            std::ofstream(path) << script;
            c.env["W32_SCRIPT"] = path;
            // All row groups share this dump file. Without the removal, a run that wrote nothing
            // would be judged by the dump of the group before it.
            fs::remove(dump);
            Sample s = Measure(c, work_ + "/check.log");
            std::string tree = ReadFile(dump);
            if (s.status != 0) return "exit status " + std::to_string(s.status);
            if (tree.find("text=\"Table Selection\"") == std::string::npos) return "no Table Selection dialog:\n" + tree;
            if (tree.find("Error") != std::string::npos) return "an error box:\n" + tree;
            // Not a plain "": the lambda's return type is deduced, and each of its returns has to
            // be a std::string.
            return std::string();
        };
    }
    // Judges the sheet by the trace of what was drawn. Finding the last field is taken as proof
    // that the lines were drawn down to the end.
    std::function<std::string()> SheetDrawn(const Command &ours, const std::string &lastField) {
        return [this, ours, lastField] {
            Command c = ours;
            std::string trace = work_ + "/check-trace.txt";
            fs::remove(trace);
            c.env["W32_TRACE"] = trace;
            Sample s = Measure(c, work_ + "/check.log");
            if (s.status != 0) return "exit status " + std::to_string(s.status);
            // The closing quote belongs to the search: without it, c9 would also be found in c99.
            if (ReadFile(trace).find("text=\"" + lastField + "\"") == std::string::npos)
                return "the sheet has no line " + lastField;
            return std::string();
        };
    }

    void Add(Row row) {
        if (!o_.only.empty() && (row.title + ", " + row.engine).find(o_.only) == std::string::npos) return;
        rows_.push_back(std::move(row));
    }

    void RunAll() {
        for (Row &row : rows_) {
            std::fprintf(stderr, "bench: %s, %s\n", row.title.c_str(), row.engine.c_str());
            for (const Line &line : row.lines)
                if (line.command.runs == 0) Expect(line.command, Measure(line.command, Log()));  // warm-up
            if (row.check) {
                std::string wrong = row.check();
                if (!wrong.empty())
                    throw std::runtime_error(row.title + ", " + row.engine + ": " + wrong + "\n" + ReadFile(Log()));
            }
            for (int run = 0; run < o_.runs; ++run)
                for (Line &line : row.lines) {
                    const Command &c = line.command;
                    int wanted = c.runs == 0 ? o_.runs : c.runs;
                    if (run >= wanted) continue;
                    Sample s = Measure(c, Log());
                    Expect(c, s);
                    line.result.samples.push_back(s);
                }
        }
    }

    const std::vector<Row> &rows() const { return rows_; }
    const Options &options() const { return o_; }
    const std::string &work() const { return work_; }

private:
    std::string Log() const { return work_ + "/stderr.txt"; }
    // Throws on anything but 0, which includes the -1 of a process killed by a signal.
    void Expect(const Command &c, const Sample &s) const {
        if (s.status != 0)
            throw std::runtime_error(c.label + " ended with status " + std::to_string(s.status) + ":\n" +
                                     ReadFile(Log()));
    }

    // Has to stay declared before work_: members are initialised in this order, and work_ reads
    // o_.cache.
    Options o_;
    std::string work_;
    // Number of the last directory handed out by Ours.
    int made_ = 0;
    std::vector<Row> rows_;
};

// The command line up to the database, to be split by Words, so neither the socket directory nor
// the database name may contain a space. -X keeps the user's psqlrc out of the timing.
std::string Psql(const CachedPostgres &pg, const std::string &database) {
    return "psql -X -q -P pager=off -h " + pg.socketDirectory() + " -p " + std::to_string(pg.port()) +
           " -U korvo -d " + database;
}

// Splits at white space and knows no quoting. Arguments with spaces, such as a query, have to be
// added afterwards through With.
std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A command without extra environment. Left at 0, runs means the full count with a warm-up, as for
// ours.
Command Peer(const std::string &label, std::vector<std::string> argv, int runs = 0) {
    Command c;
    c.label = label;
    c.argv = std::move(argv);
    c.runs = runs;
    return c;
}

// Each added string stays one argument, whatever spaces it has. No shell is involved, so SQL and
// backslash commands are passed without quoting.
std::vector<std::string> With(std::vector<std::string> words, std::initializer_list<std::string> more) {
    words.insert(words.end(), more);
    return words;
}

// Instructions executed by the whole process under callgrind.
long long Instructions(const Command &ours, const std::string &work, const std::string &name) {
    // Works on a copy, so the command in the row group stays as it was measured.
    Command c = ours;
    std::string out = work + "/callgrind." + name;
    // Put in front of the program, which thereby becomes valgrind's argument; the environment with
    // the script is inherited as before.
    c.argv.insert(c.argv.begin(), {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out});
    Sample s = Measure(c, work + "/callgrind-" + name + ".log");
    if (s.status != 0) throw std::runtime_error("callgrind of " + name + " failed:\n" + ReadFile(work + "/callgrind-" + name + ".log"));
    std::istringstream in(ReadFile(out));
    // Accepts whichever of the two lines comes first, and only at the start of a line. From
    // "totals: 1234" atoll reads what follows the colon, skips the space and gives 1234.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) return std::atoll(line.c_str() + line.find(':') + 1);
    throw std::runtime_error("no totals in " + out);
}

// Seconds as milliseconds, with one decimal below 0.1 s: 0.0123 becomes "12.3" and 0.1234 becomes
// "123". Negative differences also get the decimal.
std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds < 0.1 ? "%.1f" : "%.0f", seconds * 1000);
    return text;
}

// Takes KiB and divides by 1024, so the 40 MB target of 40960 KiB shows as "40.0".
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

// The row groups of the scenarios, from what this run has at hand.
class RowMaker {
public:
    RowMaker(Bench &bench, const Options &o, const CachedPostgres &pg, const CachedMariadb &maria)
        : bench_(bench), o_(o), pg_(pg), maria_(maria),
          mariadbCli_("mariadb --no-defaults -h 127.0.0.1 -P " + std::to_string(maria.port()) + " -u root"),
          // The same servers through Debian's ODBC drivers.
          pgOdbc_("odbc:DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(pg.port()) +
                  ";DATABASE=postgres;UID=" + CachedPostgres::kUser),
          mariaOdbc_("odbc:DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(maria.port()) +
                     ";UID=root"),
          // Debian's libsqlite3 takes over a minute on the big schema: once.
          slowRuns_(o.smoke ? 0 : 1) {}

    Row Make(const Scenario &s, const std::string &engine) const {
        Row row{s.key, s.title, engine, {}, nullptr};
        switch (s.work) {
        case Work::kStart:
            Ours(row, "ours", "wkorvors", SqliteServer(o_.cache, kColumnsDatabase), "key Alt+F4\n");
            row.lines.push_back({"true", Peer("/bin/true", {"/bin/true"}), {}});
            break;
        case Work::kTables:
            Tables(row, s);
            row.check = bench_.DialogShown(row.lines[0].command);
            break;
        case Work::kSheet:
            Sheet(row, s);
            row.check = bench_.SheetDrawn(row.lines[0].command, "c" + std::to_string(s.fields - 1));
            break;
        }
        return row;
    }

private:
    void Ours(Row &row, const std::string &key, const std::string &label, const std::string &server,
              const std::string &script, const std::string &libraryDir = "") const {
        row.lines.push_back({key, bench_.Ours(label, server, script, libraryDir.empty() ? o_.library : libraryDir), {}});
    }
    void Add(Row &row, const std::string &key, Command peer) const { row.lines.push_back({key, std::move(peer), {}}); }

    void Tables(Row &row, const Scenario &s) const {
        const std::string &db = s.object;
        std::string script = Bench::TablesScript(db, "key Escape\n");
        if (row.engine == "PostgreSQL") {
            std::vector<std::string> psql = Words(Psql(pg_, db));
            Ours(row, "ours", "wkorvors", pg_.ServerName("postgres"), script);
            Ours(row, "odbc", "wkorvors through psqlODBC", pgOdbc_, script);
            Add(row, "psql-dt", Peer("psql -c '\\dt'", With(psql, {"-c", "\\dt"})));
            Add(row, "psql-catalog", Peer("psql -At -c 'SELECT ...' (the catalog listing)",
                                          With(psql, {"-At", "-c", korvo_bench::PostgresTablesQuery()})));
            Add(row, "psql-names", Peer(kBareRelnames, With(psql, {"-At", "-c", kBareRelnamesQuery})));
        } else if (row.engine == "SQLite") {
            std::string server = SqliteServer(o_.cache, db), file = server + "/" + db;
            bool slowLines = !s.big || slowRuns_ > 0;
            int slowRuns = s.big ? slowRuns_ : 0;
            Ours(row, "ours", "wkorvors (SQLite from source, uncapped)", server, script);
            if (!o_.systemLibrary.empty() && slowLines) {
                Ours(row, "debian-library", "wkorvors (Debian's libsqlite3)", server, script, o_.systemLibrary);
                row.lines.back().command.runs = slowRuns;
            }
            if (slowLines) Add(row, "sqlite3", Peer("sqlite3 FILE .tables (Debian)", {"sqlite3", file, ".tables"}, slowRuns));
            if (!o_.sqliteUncapped.empty())
                Add(row, "sqlite3-same-source",
                    Peer("sqlite3 FILE .tables (same source, uncapped)", {o_.sqliteUncapped, file, ".tables"}));
        } else {
            std::vector<std::string> cli = Words(mariadbCli_);
            Ours(row, "ours", "wkorvors", maria_.ServerName(), script);
            Ours(row, "odbc", "wkorvors through Connector/ODBC", mariaOdbc_, script);
            Add(row, "mariadb-show", Peer("mariadb -e 'SHOW TABLES'", With(cli, {db, "-e", "SHOW TABLES"})));
            Add(row, "mariadb-catalog", Peer("mariadb -N -e 'SELECT ...' (the catalog listing)",
                                             With(cli, {db, "-N", "-e", korvo::mariadb::kListTables})));
        }
    }

    void Sheet(Row &row, const Scenario &s) const {
        const std::string &table = s.object, db = kColumnsDatabase;
        std::string script = Bench::SheetScript(db, table);
        if (row.engine == "PostgreSQL") {
            std::vector<std::string> psql = Words(Psql(pg_, db));
            Ours(row, "ours", "wkorvors", pg_.ServerName("postgres"), script);
            Ours(row, "odbc", "wkorvors through psqlODBC", pgOdbc_, script);
            Add(row, "psql-d", Peer("psql -c '\\d " + table + "'", With(psql, {"-c", "\\d " + table})));
            Add(row, "psql-fields", Peer("psql -At -c 'SELECT ...' (the fields query)",
                                         With(psql, {"-At", "-c", korvo_bench::PostgresFieldsQuery(table)})));
        } else if (row.engine == "SQLite") {
            std::string server = SqliteServer(o_.cache, db);
            Ours(row, "ours", "wkorvors", server, script);
            Add(row, "sqlite3-pragma", Peer("sqlite3 FILE 'PRAGMA table_info(" + table + ")'",
                                            {"sqlite3", server + "/" + db, "PRAGMA table_info(" + table + ")"}));
        } else {
            Ours(row, "ours", "wkorvors", maria_.ServerName(), script);
            Ours(row, "odbc", "wkorvors through Connector/ODBC", mariaOdbc_, script);
            Add(row, "mariadb-columns", Peer("mariadb -e 'SHOW COLUMNS FROM " + table + "'",
                                             With(Words(mariadbCli_), {db, "-e", "SHOW COLUMNS FROM " + table})));
        }
    }

    Bench &bench_;
    const Options &o_;
    const CachedPostgres &pg_;
    const CachedMariadb &maria_;
    std::string mariadbCli_, pgOdbc_, mariaOdbc_;
    int slowRuns_;
};

// The in-process phases against PostgreSQL, one process a run, as a row
// group of their own whose lines hold the phases' times.
Row Phases(const Options &o, const Bench &bench, const CachedPostgres &pg, const std::string &many,
           const std::string &manyLabel, int wideColumns) {
    Row row{"phases", "in-process phases", "PostgreSQL", {}, nullptr};
    row.lines = {{"open", Peer("Table... until the dialog is shown with its sorted list (" + manyLabel + ")", {}), {}},
                 {"bare_listing", Peer("the bare libpq listing", {}), {}},
                 {"sheet", Peer("OK in Table Selection to the last line of the " + std::to_string(wideColumns) +
                                    "-field sheet", {}), {}},
                 {"bare_fields", Peer("the bare fields query", {}), {}}};
    for (int run = 0; run <= o.runs; ++run) {
        std::string out = bench.work() + "/phases.txt";
        Command c = Peer("phases", {o.phases, "--server", pg.ServerName("postgres"), "--tables", many, "--columns",
                                    kColumnsDatabase, "--out", out});
        c.env["LD_LIBRARY_PATH"] = o.library;
        c.env["W32_BACKEND"] = "headless";
        Sample s = Measure(c, bench.work() + "/phases.log");
        if (s.status != 0) throw std::runtime_error("phases failed:\n" + ReadFile(bench.work() + "/phases.log"));
        if (run == 0) continue;  // warm-up
        std::istringstream in(ReadFile(out));
        std::string key;
        double value;
        while (in >> key >> value)
            for (Line &line : row.lines)
                if (line.key == key) line.result.samples.push_back(Sample{value, 0, 0});
    }
    return row;
}

const Line *Find(const std::vector<Row> &rows, const std::string &scenario, const std::string &engine,
                 const std::string &key) {
    for (const Row &r : rows)
        if (r.scenario == scenario && r.engine == engine)
            for (const Line &line : r.lines)
                if (line.key == key && !line.result.samples.empty()) return &line;
    return nullptr;
}

// "- met: what (figures)", or nothing where this run lacks the lines.
std::string Judge(const std::vector<Row> &rows, const Goal &goal) {
    const Line *ours = Find(rows, goal.scenario, goal.engine, goal.line);
    const Line *peer = goal.peer.empty() ? nullptr : Find(rows, goal.scenario, goal.engine, goal.peer);
    if (ours == nullptr || (!goal.peer.empty() && peer == nullptr)) return "";
    const Row *row = nullptr;
    for (const Row &r : rows)
        if (r.scenario == goal.scenario && r.engine == goal.engine) row = &r;
    std::string what = (goal.engine == "-" ? "" : goal.engine + ", ") + row->title;
    if (goal.line != "ours") what += ", " + ours->command.label;
    char bound[32];
    std::snprintf(bound, sizeof bound, goal.figure == Figure::kTimes ? "%.1f" : "%g", goal.bound);
    double median = ours->result.Median();
    bool met = false;
    std::string figures;
    switch (goal.figure) {
    case Figure::kSeconds:
        what += std::string(": at most ") + bound + " s";
        met = median <= goal.bound;
        figures = Ms(median) + " ms";
        break;
    case Figure::kPeakMb:
        what += std::string(": peak memory at most ") + bound + " MB";
        met = ours->result.PeakKiB() <= goal.bound * 1024;
        figures = Mb(ours->result.PeakKiB()) + " MB";
        break;
    case Figure::kTimes: {
        double theirs = peer->result.Median(), over = median - goal.bound * theirs;
        what += std::string(": at most ") + bound + " x " + peer->command.label;
        met = median <= goal.bound * theirs;
        figures = Fixed(median / theirs, 2) + " x: " + Ms(median) + " ms against " + Ms(theirs) + " ms" +
                  (over > 0 ? "; " + Ms(over) + " ms over" : "");
        break;
    }
    case Figure::kMsAbove: {
        double theirs = peer->result.Median(), above = median - theirs;
        what += std::string(": at most ") + bound + " ms above " + peer->command.label;
        met = above * 1000 <= goal.bound;
        figures = Ms(above) + " ms above: " + Ms(median) + " ms against " + Ms(theirs) + " ms";
        break;
    }
    }
    return "- " + std::string(met ? "met" : "**missed**") + ": " + what + " (" + figures + ")\n";
}

std::string Report(const Options &o, const std::vector<Row> &rows, const Row *phases, const std::vector<Goal> &goals,
                   long long startIr, long long sheetIr, int wideColumns) {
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
    for (const Row &r : rows) {
        double ours = r.lines[0].result.Median();
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const Summary &s = r.lines[i].result;
            if (s.samples.empty()) continue;
            md << "| " << r.title << " | " << r.engine << " | " << r.lines[i].command.label << " | " << Ms(s.Median())
               << " | " << Ms(s.Min()) << " | " << Ms(s.Max()) << " | " << s.samples.size() << " | "
               << Mb(s.PeakKiB()) << " | " << (i == 0 ? std::string("") : Fixed(ours / s.Median(), 2)) << " |\n";
        }
    }
    if (o.callgrind)
        md << "\nInstructions (callgrind, whole process, SQLite): start to first paint and exit " << startIr
           << "; sheet of " << wideColumns << " fields " << sheetIr << ".\n";
    if (phases != nullptr) {
        md << "\nIn-process phases against PostgreSQL (robot-driven, median of "
           << phases->lines[0].result.samples.size()
           << " processes; the bare queries through libpq in the same process right after):\n\n"
           << "| Phase | Median ms | Bare libpq ms | Ratio |\n|---|---:|---:|---:|\n";
        for (size_t i = 0; i + 1 < phases->lines.size(); i += 2) {
            double phase = phases->lines[i].result.Median(), bare = phases->lines[i + 1].result.Median();
            md << "| " << phases->lines[i].command.label << " | " << Ms(phase) << " | " << Ms(bare) << " | "
               << Fixed(phase / bare, 2) << " |\n";
        }
    }
    // The goals, judged on this run's figures.
    std::vector<Row> all = rows;
    if (phases != nullptr) all.push_back(*phases);
    md << "\n## Targets\n\n";
    for (const Goal &goal : goals) md << Judge(all, goal);
    return md.str();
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

        std::string many = ManyTablesDatabase(sizes), some = SomeTablesDatabase(sizes);
        std::string manyLabel = std::to_string(sizes.manyTables) + " tables";
        std::string someLabel = std::to_string(sizes.someTables) + " tables";
        std::string wideLabel = std::to_string(sizes.wideColumns) + " fields";
        std::string narrowLabel = std::to_string(sizes.narrowColumns) + " fields";
        const std::vector<std::string> engines = {"PostgreSQL", "SQLite", "MariaDB"};

        // The scenarios, each a row group per engine, in the order they run.
        const std::vector<Scenario> scenarios = {
            {"1", "1. start to first paint, exit", Work::kStart, "", 0, false, {"-"}},
            {"2", "2. Table Selection dialog shown, " + manyLabel, Work::kTables, many, 0, true, engines},
            {"3", "3. sheet of " + wideLabel, Work::kSheet, "wide", sizes.wideColumns, false, engines},
            {"4a", "4a. Table Selection dialog shown, " + someLabel, Work::kTables, some, 0, false, engines},
            {"4b", "4b. sheet of " + narrowLabel, Work::kSheet, "narrow", sizes.narrowColumns, false, engines},
        };
        // The goals: a line of a scenario's row group on one engine, each
        // figure judged once.
        const std::vector<Goal> goals = {
            {"1", "-", Figure::kMsAbove, 1.5, "true"},
            {"2", "PostgreSQL", Figure::kSeconds, 1.0},
            {"2", "PostgreSQL", Figure::kTimes, 1.3, "psql-catalog"},
            {"2", "PostgreSQL", Figure::kTimes, 1.0, "psql-names"},
            {"2", "PostgreSQL", Figure::kTimes, 1.0, "psql-dt"},
            {"2", "PostgreSQL", Figure::kPeakMb, 40},
            {"2", "SQLite", Figure::kPeakMb, 40},
            {"2", "MariaDB", Figure::kPeakMb, 40},
            {"2", "SQLite", Figure::kSeconds, 2.0},
            {"2", "MariaDB", Figure::kTimes, 1.0, "mariadb-show"},
            {"3", "PostgreSQL", Figure::kTimes, 0.8, "psql-d"},
            {"3", "SQLite", Figure::kTimes, 1.3, "sqlite3-pragma"},
            {"3", "MariaDB", Figure::kTimes, 1.0, "mariadb-columns"},
            {"4b", "SQLite", Figure::kTimes, 1.3, "sqlite3-pragma"},
            {"phases", "PostgreSQL", Figure::kSeconds, 1.0, "", "open"},
            {"phases", "PostgreSQL", Figure::kTimes, 1.3, "bare_listing", "open"},
            {"phases", "PostgreSQL", Figure::kTimes, 1.3, "bare_fields", "sheet"},
        };

        Bench bench(o);
        RowMaker maker(bench, o, pg, maria);
        for (const Scenario &s : scenarios)
            for (const std::string &engine : s.engines) bench.Add(maker.Make(s, engine));
        bench.RunAll();

        std::unique_ptr<Row> phases;
        if (!o.phases.empty()) phases = std::make_unique<Row>(Phases(o, bench, pg, many, manyLabel, sizes.wideColumns));

        long long startIr = 0, sheetIr = 0;
        if (o.callgrind) {
            for (const Row &r : bench.rows()) {
                if (r.scenario == "1" && startIr == 0) startIr = Instructions(r.lines[0].command, bench.work(), "start");
                if (r.scenario == "3" && r.engine == "SQLite") sheetIr = Instructions(r.lines[0].command, bench.work(), "sheet");
            }
        }

        std::string md = Report(o, bench.rows(), phases.get(), goals, startIr, sheetIr, sizes.wideColumns);
        std::ofstream(o.out) << md;
        std::cout << md;
    } catch (const std::exception &error) {
        std::cerr << "bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
