// Installing and packaging: `cmake --install` into a scratch prefix, the
// Debian package built with cpack and unpacked with dpkg-deb into a
// scratch root, which is then moved elsewhere and run from there as a
// user would run it.  Nothing here touches the machine's own directories.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop.h"
#include "scratch_directory.h"
#include "sqlite_files.h"
#include "text_files.h"

namespace fs = std::filesystem;

namespace {

const char kMainTitle[] = "Windows Korvo Schema Viewer";
const char kDesktopEntry[] = "share/applications/org.wkorvors.wkorvors.desktop";
const char kMetainfo[] = "share/metainfo/org.wkorvors.wkorvors.metainfo.xml";

// A status of -1 means that the command could not be started or did not exit normally.
struct Result {
    int status = -1;
    std::string output;  // standard output and error together
};

// The command goes through the shell, so callers quote each path. The redirection is added at the
// very end and therefore binds only to the last command of a chain joined with && or ||.
Result RunCommand(const std::string &command) {
    Result r;
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    // Reading to the end before pclose keeps a command with much output from blocking on a full
    // pipe.
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

using korvo_test::ReadFile;
const auto &Quoted = korvo_test::ShellQuoted;

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The files of a tree, relative to its root, sorted.
std::vector<std::string> FilesUnder(const fs::path &root) {
    std::vector<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    // Directory iteration has no fixed order. Sorting lets two trees be compared with == and lets
    // callers use binary_search on the result.
    std::sort(files.begin(), files.end());
    return files;
}

// The ELF files of an installed tree: the program and the libraries.
std::vector<fs::path> ElfFilesUnder(const fs::path &root) {
    std::vector<fs::path> elves;
    // The literal below is split after \x7f because the hex escape would otherwise take the E of
    // ELF as one more digit. A file shorter than four bytes simply does not match.
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && ReadFile(entry.path()).substr(0, 4) == "\x7f" "ELF") elves.push_back(entry.path());
    return elves;
}

// Everything the program is started with comes from the test: no library
// path, no display unless one is given.
std::string CleanEnvironment() {
    // The trailing space lets callers append either NAME=value settings or the command itself.
    return "env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY -u W32_SDL_MODULE -u W32_TRACE ";
}

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratchDirectory_ = new korvo_test::TempDirectory("wkorvors-install");
        scratch_ = scratchDirectory_->path();
        prefix_ = scratch_ / "prefix";
        Result installed = RunCommand(Quoted(CMAKE_COMMAND) + " --install " + Quoted(BUILD_DIR) + " --prefix " +
                               Quoted(prefix_.string()));
        ASSERT_EQ(installed.status, 0) << installed.output;
        Result packed = RunCommand(Quoted(CPACK_COMMAND) + " --config " + Quoted(BUILD_DIR "/CPackConfig.cmake") + " -B " +
                            Quoted((scratch_ / "package").string()));
        ASSERT_EQ(packed.status, 0) << packed.output;
        for (const auto &entry : fs::directory_iterator(scratch_ / "package"))
            if (entry.path().extension() == ".deb") package_ = entry.path();
        ASSERT_FALSE(package_.empty()) << packed.output;
        Result unpacked = RunCommand("dpkg-deb -x " + Quoted(package_.string()) + " " + Quoted((scratch_ / "root").string()));
        ASSERT_EQ(unpacked.status, 0) << unpacked.output;
        // The unpacked /usr moved somewhere it was never built or installed.
        moved_ = scratch_ / "elsewhere" / "wkorvors-1";
        fs::create_directories(moved_.parent_path());
        fs::rename(scratch_ / "root" / "usr", moved_);
        ready_ = true;
    }
    static void TearDownTestSuite() {
        delete scratchDirectory_;
        scratchDirectory_ = nullptr;
    }

    void SetUp() override {
        if (!ready_) FAIL() << "installing or packaging failed: see the first failure";
    }

    static fs::path Program() { return moved_ / "bin" / "wkorvors"; }

    // A Windows directory whose KORVO.INI proposes a folder of SQLite
    // databases with one table.
    static fs::path SqliteWindowsDirectory() {
        fs::path windir = scratch_ / "windir";
        fs::path server = scratch_ / "server";
        // The first call makes the directories, the database and the profile; later calls find
        // windir and reuse them all.
        if (!fs::exists(windir)) {
            fs::create_directories(windir);
            fs::create_directories(server);
            korvo_test::ExecuteSqlite((server / "library").string(),
                                      "CREATE TABLE books (id INTEGER PRIMARY KEY, title VARCHAR(80) NOT NULL, "
                                      "published DATE, price NUMERIC(8,2));");
            std::ofstream(windir / "KORVO.INI") << "[Server]\nIP=" << server.string() << "\nPort=\nUsername=\n";
        }
        return windir;
    }

    // Runs `exe` headless on `script` in a directory of the test's own;
    // returns the status.
    static Result RunHeadless(const fs::path &exe, const std::string &script, const std::string &extraEnv) {
        fs::path scriptPath = scratch_ / "script.w32";
        // The unnamed stream is destroyed at the end of the statement, which writes out and closes
        // the script before the program starts.
        std::ofstream(scriptPath) << script;
        // A program still running after 60 seconds gets a TERM signal, and a KILL 5 seconds later,
        // so a hang shows as a failed status. extraEnv must stand before the program, where env
        // still reads settings, and its values must already be quoted.
        return RunCommand("cd " + Quoted(scratch_.string()) + " && timeout -k 5 60 " + CleanEnvironment() +
                   "W32_BACKEND=headless W32_SCRIPT=" + Quoted(scriptPath.string()) + " WINDIR=" +
                   Quoted(SqliteWindowsDirectory().string()) + " " + extraEnv + " " + Quoted(exe.string()));
    }

    static korvo_test::TempDirectory *scratchDirectory_;
    // Static because gtest makes a new fixture object for each test, while these paths must last
    // for the whole suite.
    static fs::path scratch_, prefix_, package_, moved_;
    static bool ready_;
};

korvo_test::TempDirectory *Install::scratchDirectory_ = nullptr;
fs::path Install::scratch_, Install::prefix_, Install::package_, Install::moved_;
bool Install::ready_ = false;

TEST_F(Install, install_and_package_put_each_part_in_its_place) {
    const char *expected[] = {
        "bin/wkorvors",
        "lib/wkorvors/libkernel32.so",
        "lib/wkorvors/libgdi32.so",
        "lib/wkorvors/libuser32.so",
        "lib/wkorvors/libw32sdl.so",
        "lib/wkorvors/libwkorvo32.so",
        "lib/wkorvors/libwkorvo32_postgresql.so",
        "lib/wkorvors/libwkorvo32_mariadb.so",
        "lib/wkorvors/libwkorvo32_odbc.so",
        "share/wkorvors/readme.wri",
        "share/doc/wkorvors/README.md",
        "share/applications/org.wkorvors.wkorvors.desktop",
        "share/metainfo/org.wkorvors.wkorvors.metainfo.xml",
        "share/man/man1/wkorvors.1.gz",
        "share/doc/wkorvors/copyright",
        "share/doc/wkorvors/changelog.gz",
        "share/doc/wkorvors/changelog.Debian.gz",
        "share/lintian/overrides/wkorvors",
        "share/icons/hicolor/scalable/apps/wkorvors.svg",
        "share/icons/hicolor/16x16/apps/wkorvors.png",
        "share/icons/hicolor/48x48/apps/wkorvors.png",
        "share/icons/hicolor/256x256/apps/wkorvors.png",
    };
    std::vector<std::string> installed = FilesUnder(prefix_);
    for (const char *path : expected)
        EXPECT_TRUE(std::binary_search(installed.begin(), installed.end(), path)) << path << " is not installed";
    // The package holds exactly what `cmake --install` puts in the prefix.
    EXPECT_EQ(FilesUnder(moved_), installed);
    EXPECT_EQ(ReadFile((moved_ / "share/wkorvors/readme.wri").string()), ReadFile(SOURCE_DIR "/app/readme.wri"));
    EXPECT_EQ(fs::status(Program()).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST_F(Install, icons_have_their_sizes_and_the_desktop_entry_is_valid) {
    int sizes = 0;
    for (const auto &entry : fs::directory_iterator(moved_ / "share/icons/hicolor")) {
        std::string name = entry.path().filename().string();
        if (name == "scalable") continue;
        // A PNG's IHDR: width and height, big-endian, at bytes 16 and 20.
        std::string png = ReadFile((entry.path() / "apps/wkorvors.png").string());
        ASSERT_GT(png.size(), 24u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
        auto at = [&](size_t i) {
            return (unsigned(uint8_t(png[i])) << 24) | (unsigned(uint8_t(png[i + 1])) << 16) |
                   (unsigned(uint8_t(png[i + 2])) << 8) | unsigned(uint8_t(png[i + 3]));
        };
        EXPECT_EQ(std::to_string(at(16)) + "x" + std::to_string(at(20)), name);
        ++sizes;
    }
    EXPECT_GE(sizes, 6);
    Result valid = RunCommand("desktop-file-validate " + Quoted((moved_ / kDesktopEntry).string()));
    EXPECT_EQ(valid.status, 0) << valid.output;
    EXPECT_EQ(valid.output, "");
    std::string entry = ReadFile((moved_ / kDesktopEntry).string());
    EXPECT_NE(entry.find("\nExec=wkorvors\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=wkorvors\n"), std::string::npos) << entry;
}

TEST_F(Install, moved_tree_finds_every_library_of_ours_inside_itself) {
    std::vector<fs::path> elves = ElfFilesUnder(moved_);
    ASSERT_EQ(elves.size(), 9u);
    int resolvedForProgram = 0;
    for (const fs::path &elf : elves) {
        Result ldd = RunCommand(CleanEnvironment() + "ldd " + Quoted(elf.string()));
        ASSERT_EQ(ldd.status, 0) << elf << "\n" << ldd.output;
        EXPECT_EQ(ldd.output.find("not found"), std::string::npos) << elf << "\n" << ldd.output;
        EXPECT_EQ(ldd.output.find(BUILD_DIR), std::string::npos) << elf << "\n" << ldd.output;
        for (const std::string &line : Lines(ldd.output)) {
            for (const char *ours : {"libkernel32.so", "libgdi32.so", "libuser32.so", "libwkorvo32.so"}) {
                if (line.find(std::string("\t") + ours + " => ") != 0) continue;
                std::string path = line.substr(line.find("=> ") + 3);
                path.erase(path.find(' '));
                EXPECT_EQ(fs::canonical(path), fs::canonical(moved_ / "lib/wkorvors" / ours)) << elf << ": " << line;
                if (elf == Program()) ++resolvedForProgram;
            }
        }
    }
    // The program itself links all four.
    EXPECT_EQ(resolvedForProgram, 4);
}

// An empty entry in a library search path means the current directory:
// whoever starts the program from a folder could put a library there.
TEST_F(Install, no_library_search_path_of_ours_names_the_current_directory) {
    std::vector<fs::path> elves = ElfFilesUnder(moved_);
    for (const char *built : {"wkorvors", "libkernel32.so", "libgdi32.so", "libuser32.so", "libw32sdl.so",
                              "wkorvo32/libwkorvo32.so", "wkorvo32/libwkorvo32_postgresql.so",
                              "wkorvo32/libwkorvo32_mariadb.so", "wkorvo32/libwkorvo32_odbc.so"})
        elves.push_back(fs::path(BUILD_DIR) / built);
    for (const fs::path &elf : elves) {
        for (const std::string &line : Lines(RunCommand("readelf -d " + Quoted(elf.string())).output)) {
            if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
            std::string paths = line.substr(line.find('[') + 1);
            paths.erase(paths.rfind(']'));
            std::string between = ":" + paths + ":";
            EXPECT_EQ(between.find("::"), std::string::npos) << elf << ": " << line;
        }
    }
}

TEST_F(Install, moved_program_draws_a_sqlite_folders_sheet_as_the_built_one_does) {
    const std::string script =
        "menu \"Database\" \"Connect...\"\nkey Return\nkey Return\n"
        "menu \"Database\" \"Table...\"\nkey Return\nmenu \"Database\" \"Exit\"\n";
    std::string movedTrace = (scratch_ / "moved-trace.txt").string();
    std::string builtTrace = (scratch_ / "built-trace.txt").string();
    Result moved = RunHeadless(Program(), script, "W32_TRACE=" + Quoted(movedTrace));
    EXPECT_EQ(moved.status, 0) << moved.output;
    EXPECT_EQ(moved.output, "");
    Result built = RunHeadless(WKORVORS_EXE, script, "W32_TRACE=" + Quoted(builtTrace));
    EXPECT_EQ(built.status, 0) << built.output;
    std::string sheet = ReadFile(movedTrace);
    // title is the second column of books, so it fills the second row: the first row's top at 36
    // plus a row height of 16 gives 52. Format 2048 is DT_NOPREFIX.
    EXPECT_NE(sheet.find("DrawTextA 0,52,280,68 count=5 format=2048 text=\"title\"\n"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("text=\"price\""), std::string::npos) << sheet;
    EXPECT_EQ(sheet, ReadFile(builtTrace));
}

TEST_F(Install, moved_program_opens_the_readme_in_its_share_folder) {
    fs::path recorder = scratch_ / "opener.sh";
    fs::path args = scratch_ / "opener.args";
    // The script writes to a .tmp name and renames it, so once the argument file exists it is
    // complete.
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args.string() << ".tmp'\nmv '"
                            << args.string() << ".tmp' '" << args.string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    Result r = RunHeadless(Program(), "menu \"Help\" \"Display Readme...\"\nmenu \"Database\" \"Exit\"\n",
                           "W32_WRITE=" + Quoted(recorder.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    // The opener runs on its own; it has written its arguments soon after.
    for (int i = 0; i < 500 && !fs::exists(args); ++i) usleep(10000);
    // The wait above gives up after 500 rounds of 10 ms, about 5 seconds. A file still missing
    // then reads as empty and fails this comparison.
    EXPECT_EQ(ReadFile(args.string()), (moved_ / "share/wkorvors/readme.wri").string() + "\n");
}

TEST_F(Install, moved_program_on_a_desktop_shows_its_window_through_its_own_display_module) {
    std::string why;
    if (!desktop::Start(&why)) GTEST_SKIP() << why;
    desktop::Program p = desktop::Launch(
        Program().string(), {"W32_BACKEND=", "W32_SCRIPT=", "W32_SDL_MODULE=", "LD_LIBRARY_PATH=",
                             "WINDIR=" + SqliteWindowsDirectory().string()});
    unsigned long id = desktop::FindWindow(kMainTitle);
    // Read after the search for the window and before the program is told to close, because the
    // maps entry vanishes with the process.
    std::string maps = ReadFile("/proc/" + std::to_string(p.pid) + "/maps");
    // EXPECT rather than ASSERT, so that WaitExit and Stop below still run when no window was
    // found.
    EXPECT_NE(id, 0u) << "no window titled " << kMainTitle;
    EXPECT_NE(maps.find((moved_ / "lib/wkorvors/libw32sdl.so").string()), std::string::npos) << maps;
    EXPECT_EQ(maps.find(BUILD_DIR "/"), std::string::npos) << maps;
    if (id != 0) {
        EXPECT_TRUE(desktop::SendDeleteWindow(id));
    }
    EXPECT_EQ(desktop::WaitExit(p, 5000), 0);
    desktop::Stop();
}

// The package as Debian checks packages: lintian with every tag shown,
// experimental and pedantic ones too.  Tags the package cannot avoid are
// overridden, each with its reason, in packaging/lintian-overrides; any
// other tag, whatever its severity, fails.
TEST_F(Install, lintian_reports_nothing_but_the_explained_overrides) {
    // Its standard error only says that it runs as root.
    Result checked = RunCommand("sh -c " + Quoted("lintian -I -E --pedantic --fail-on error,warning,info,pedantic,"
                                                   "experimental " + Quoted(package_.string()) + " 2>/dev/null"));
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_EQ(checked.output, "");
}

TEST_F(Install, metainfo_is_valid_and_names_the_desktop_entry) {
    Result valid = RunCommand("appstreamcli validate --pedantic --no-net " + Quoted((moved_ / kMetainfo).string()));
    EXPECT_EQ(valid.status, 0) << valid.output;
    EXPECT_EQ(valid.output.find("I:"), std::string::npos) << valid.output;
    std::string metainfo = ReadFile((moved_ / kMetainfo).string());
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">org.wkorvors.wkorvors.desktop</launchable>"),
              std::string::npos) << metainfo;
    EXPECT_NE(metainfo.find("<release version=\"" WKORVORS_VERSION "\""), std::string::npos) << metainfo;
}

// The manual page: no warning from man's formatter, and every variable
// and file a user sets or edits is named in it.
TEST_F(Install, manual_page_formats_cleanly_and_names_every_variable_and_file) {
    std::string page = (moved_ / "share/man/man1/wkorvors.1.gz").string();
    Result formatted = RunCommand("MANWIDTH=80 man --warnings -l " + Quoted(page) + " 2>&1 >/dev/null");
    EXPECT_EQ(formatted.status, 0) << formatted.output;
    EXPECT_EQ(formatted.output, "");
    Result text = RunCommand("MANWIDTH=200 man -l " + Quoted(page) + " | col -b");
    ASSERT_EQ(text.status, 0) << text.output;
    for (const char *name : {"WINDIR", "W32_BACKEND", "W32_SCRIPT", "W32_TRACE", "W32_SCALE", "W32_WRITE", "PGPASSFILE",
                             "PGHOST", "KORVO.INI", "~/.pgpass", "~/.my.cnf", "EXIT STATUS", "EXAMPLES"})
        EXPECT_NE(text.output.find(name), std::string::npos) << name << " is missing from the manual page";
}

// --help and --version answer on standard output and end at once, with
// or without a display; any other argument is ignored as before.
TEST_F(Install, help_and_version_print_and_exit_without_a_window) {
    const std::string version = std::string("wkorvors ") + WKORVORS_VERSION + "\n";
    Result v = RunCommand(CleanEnvironment() + Quoted(Program().string()) + " --version 2>/dev/null");
    EXPECT_EQ(v.status, 0) << v.output;
    EXPECT_EQ(v.output.substr(0, version.size()), version) << v.output;
    EXPECT_NE(v.output.find("Copyright (c) 2026-2027 The wkorvors developers\n"), std::string::npos) << v.output;
    Result h = RunCommand(CleanEnvironment() + Quoted(Program().string()) + " --help 2>/dev/null");
    EXPECT_EQ(h.status, 0) << h.output;
    EXPECT_EQ(h.output.rfind("Usage: wkorvors [--help | --version]\n", 0), 0u) << h.output;
    EXPECT_NE(h.output.find("wkorvors(1)"), std::string::npos) << h.output;
    // Nothing on standard error.
    Result quiet = RunCommand(CleanEnvironment() + Quoted(Program().string()) + " --version >/dev/null");
    EXPECT_EQ(quiet.output, "");

    // With a desktop the answer still comes without a window: the process
    // ends by itself.
    std::string why;
    if (desktop::Start(&why)) {
        Result onDesktop = RunCommand("timeout -k 5 20 env -u W32_BACKEND -u W32_SCRIPT -u WAYLAND_DISPLAY " +
                                      Quoted(Program().string()) + " --version --help 2>/dev/null");
        EXPECT_EQ(onDesktop.status, 0) << onDesktop.output;
        EXPECT_EQ(onDesktop.output.rfind("Usage: wkorvors", 0), 0u) << onDesktop.output;
        desktop::Stop();
    }

    // Without --help or --version the arguments change nothing.
    const std::string script =
        "menu \"Database\" \"Connect...\"\nkey Return\nkey Return\n"
        "menu \"Database\" \"Table...\"\nkey Return\nmenu \"Database\" \"Exit\"\n";
    std::string plainTrace = (scratch_ / "plain-trace.txt").string();
    std::string argsTrace = (scratch_ / "args-trace.txt").string();
    Result plain = RunHeadless(Program(), script, "W32_TRACE=" + Quoted(plainTrace));
    EXPECT_EQ(plain.status, 0) << plain.output;
    fs::path withArgs = scratch_ / "with-arguments.sh";
    std::ofstream(withArgs) << "#!/bin/sh\nexec '" << Program().string() << "' --helpful -version extra words\n";
    fs::permissions(withArgs, fs::perms::owner_all);
    Result ignored = RunHeadless(withArgs, script, "W32_TRACE=" + Quoted(argsTrace));
    EXPECT_EQ(ignored.status, 0) << ignored.output;
    EXPECT_EQ(ignored.output, "");
    EXPECT_NE(ReadFile(argsTrace).find("text=\"title\""), std::string::npos);
    EXPECT_EQ(ReadFile(argsTrace), ReadFile(plainTrace));
}

// Each library from outside the package that one of its files links is
// provided by a package that the package depends on.
TEST_F(Install, package_depends_on_the_owner_of_every_outside_library_it_links) {
    Result control = RunCommand("dpkg-deb -f " + Quoted(package_.string()) + " Depends");
    ASSERT_EQ(control.status, 0) << control.output;
    std::set<std::string> depends;
    std::string field = control.output;
    for (char &c : field)
        if (c == '|') c = ',';
    // With each | turned into a comma, alternatives count as names of their own, and taking the
    // first word drops the version: "a (>= 2), b | c" gives a, b and c.
    std::istringstream alternatives(field);
    for (std::string item; std::getline(alternatives, item, ',');) {
        std::istringstream words(item);
        std::string name;
        words >> name;
        if (!name.empty()) depends.insert(name);
    }
    std::set<std::string> needed;
    for (const fs::path &elf : ElfFilesUnder(moved_)) {
        // ldd gives the paths but also lists indirect libraries; the NEEDED entries from readelf
        // name only those this file links itself. The loop takes the names from readelf and looks
        // up their paths in ldd's output.
        std::string libs = RunCommand("ldd " + Quoted(elf.string())).output;
        for (const std::string &line : Lines(RunCommand("readelf -d " + Quoted(elf.string())).output)) {
            size_t open = line.find("(NEEDED)");
            if (open == std::string::npos) continue;
            std::string soname = line.substr(line.find('[') + 1);
            soname.erase(soname.find(']'));
            // "\tNAME => PATH (address)", or for the dynamic loader "\tPATH (address)".
            std::string path;
            for (const std::string &line : Lines(libs)) {
                // The 5 is the tab plus the four characters of " => ". For libm.so.6, nine
                // characters long, the path starts at index 14.
                if (line.rfind("\t" + soname + " => ", 0) == 0) path = line.substr(soname.size() + 5);
                else if (line.rfind("\t/", 0) == 0 && line.find("/" + soname + " (") != std::string::npos)
                    path = line.substr(1);
            }
            ASSERT_FALSE(path.empty()) << elf << " needs " << soname << "\n" << libs;
            path.erase(path.find(' '));
            // Libraries inside the moved tree come with the package itself and need no dependency.
            if (path.rfind(moved_.string(), 0) == 0) continue;
            needed.insert(fs::canonical(path).string());
        }
    }
    // Without this, the loop below would pass by having nothing to check.
    ASSERT_FALSE(needed.empty());
    for (const std::string &path : needed) {
        // dpkg knows a file by the path its package ships it at: /lib or /usr/lib.
        std::string alias = path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path;
        // The alias turns /usr/lib/x into /lib/x and the reverse. Only the second command's error
        // output is captured, so a miss by the first puts no message in front of the package name.
        Result owner = RunCommand("dpkg -S " + Quoted(path) + " || dpkg -S " + Quoted(alias));
        ASSERT_EQ(owner.status, 0) << path << "\n" << owner.output;
        // Stops at the architecture or at a second owner: "libc6:amd64: /lib/x" gives libc6, and
        // "a, b: /lib/x" gives a.
        std::string package = owner.output.substr(0, owner.output.find_first_of(":,"));
        EXPECT_TRUE(depends.count(package)) << path << " is from " << package << ", not in: " << control.output;
    }
    // No ELF file links a font, so the search above cannot find this dependency and it is checked
    // by name.
    EXPECT_TRUE(depends.count("fonts-liberation")) << control.output;
}

}  // namespace

// apt takes the package file as the README says to install it (apt
// install ./FILE.deb): every dependency resolves on this system, and the
// package is unpacked and configured.  A simulation, without the lock:
// the machine's packages are never touched.
TEST_F(Install, apt_installs_the_package_file_with_its_dependencies) {
    Result simulated = RunCommand("apt-get install --simulate -o Debug::NoLocking=1 " +
                                  Quoted(fs::absolute(package_).string()) + " 2>&1");
    ASSERT_EQ(simulated.status, 0) << simulated.output;
    EXPECT_NE(simulated.output.find("Inst wkorvors (" WKORVORS_VERSION), std::string::npos) << simulated.output;
    EXPECT_NE(simulated.output.find("Conf wkorvors (" WKORVORS_VERSION), std::string::npos) << simulated.output;
    EXPECT_EQ(simulated.output.find("E: "), std::string::npos) << simulated.output;
}
