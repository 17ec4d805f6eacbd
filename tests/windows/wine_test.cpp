// The Windows build, WKORVORS.EXE with WKORVO32.DLL, run on Wine and driven
// by real key events, against the Linux build's headless render of the
// same state: both draw the sheet with the System font's metrics.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mariadb_server.h"
#include "postgres_server.h"
#include "schema_sheet.h"
#include "screen_image.h"
#include "silent_server.h"
#include "wine_session.h"

namespace {

std::ofstream inkReport;

// The program as a user has it: the zip of make windows-package, unpacked.
const std::string kUnpacked = WORK_DIR "/unpacked";
const std::string kWindowsExe = kUnpacked + "/WKORVORS.EXE";

std::unique_ptr<WineSession> session;
WineSession::Outcome started;
std::string startFailure;

// The 64-bit build of the same sources (make windows64), a test build
// only: where the kernel cannot run 32-bit programs, wine64 runs it in the
// 32-bit program's place, beside its readme as in the package.
const std::string kWindows64Exe = WINDOWS64_BUILD_DIR "/WKORVORS.EXE";

// The program the tests start: the package's, or where only wine64 runs,
// the 64-bit test build.
const std::string &ProgramExe() { return session->Runs32Bit() ? kWindowsExe : kWindows64Exe; }

std::string WindowsPath(std::string path) {
    for (char &c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

bool FileExists(const std::string &path) { return access(path.c_str(), R_OK) == 0; }

// The user that Wine maps the Linux one to, as in C:\users\NAME.
std::string UserName() {
    const char *user = std::getenv("USER");
    if (user == nullptr || *user == '\0') user = std::getenv("LOGNAME");
    return user != nullptr && *user != '\0' ? user : "root";
}

// The keys that show a table's sheet: Connect, OK (the profile's server),
// OK (the first database in the sorted list), Table, OK (the first table).
const std::vector<std::string> kSheetKeys = {"F10 Down c", "Return", "Return", "F10 Down t", "Return"};

std::string Profile(const std::string &server, const std::string &user) {
    return "[Server]\r\nIP=" + server + "\r\nPort=\r\nUsername=" + user + "\r\n";
}

// The Linux build's headless render after the same keys, with the same
// profile; `environment` is put before the command.
ScreenImage LinuxSheet(const std::string &profile, const std::vector<std::string> &keys,
                       const std::string &environment = "") {
    std::string dir = WORK_DIR "/linux-windir";
    std::string png = WORK_DIR "/linux-sheet.png";
    std::system(("rm -rf '" + dir + "' '" + png + "' && mkdir -p '" + dir + "'").c_str());
    std::ofstream(dir + "/KORVO.INI") << profile;
    std::ofstream script(dir + "/sheet.w32");
    for (const std::string &key : keys) {
        std::istringstream words(key);
        for (std::string word; words >> word;) script << "key " << word << "\n";
    }
    script << "snapshot \"" + png + "\"\nkey F10\nkey Down\nkey x\n";
    script.close();
    std::string command = "env -u DISPLAY " + environment + " WINDIR='" + dir + "' W32_BACKEND=headless W32_SCRIPT='" +
                          dir + "/sheet.w32' LD_LIBRARY_PATH='" WKORVO32_DIR "' '" WKORVORS_EXE "'";
    int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    return ReadRgb("convert '" + png + "' -depth 8 rgb:-", kScreenWidth, kScreenHeight);
}

SHEETMETRICS SystemFontSheet() {
    TEXTMETRICA metrics;
    HDC dc = GetDC(NULL);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(NULL, dc);
    SHEETMETRICS sheet;
    SheetMetricsFromFont(&metrics, &sheet);
    return sheet;
}

// A cell's rectangle on the screen, inside the frame's one-pixel pen.
Box CellOnScreen(const Box &frame, const RECT &cell) {
    return Box{frame.left + std::max<int>(cell.left, 1), frame.top + std::max<int>(cell.top, 1),
               frame.left + std::min<int>(cell.right, frame.right - frame.left - 1),
               frame.top + std::min<int>(cell.bottom, frame.bottom - frame.top - 1)};
}

std::optional<Box> InkInFrame(const ScreenImage &image, const Box &frame, const RECT &cell) {
    std::optional<Box> ink = InkBox(image, CellOnScreen(frame, cell));
    if (ink) *ink = Box{ink->left - frame.left, ink->top - frame.top, ink->right - frame.left, ink->bottom - frame.top};
    return ink;
}

// Two renderings of one text agree when the ink starts at the same place,
// spans the same rows and ends within a pixel or two: the glyphs' shapes
// differ a little between the two System fonts, their cells do not.
void ExpectSameInk(const std::optional<Box> &onLinux, const std::optional<Box> &onWine, const std::string &where) {
    inkReport << where << ": linux " << Describe(onLinux) << " wine " << Describe(onWine) << "\n";
    std::string both = where + ": linux " + Describe(onLinux) + ", wine " + Describe(onWine);
    ASSERT_EQ(onLinux.has_value(), onWine.has_value()) << both;
    if (!onLinux) return;
    EXPECT_NEAR(onLinux->left, onWine->left, 2) << both;
    EXPECT_NEAR(onLinux->top, onWine->top, 2) << both;
    EXPECT_NEAR(onLinux->bottom, onWine->bottom, 2) << both;
    EXPECT_NEAR(onLinux->right, onWine->right, 3) << both;
}

// The frame, the header and every field line's cells agree between the
// Linux render and the Wine screenshot.
void ExpectSameSheet(const ScreenImage &onLinux, const ScreenImage &onWine) {
    ASSERT_EQ(onLinux.width, kScreenWidth);
    std::optional<Box> frameOnLinux = FindSheetFrame(onLinux);
    std::optional<Box> frameOnWine = FindSheetFrame(onWine);
    ASSERT_TRUE(frameOnLinux.has_value());
    ASSERT_TRUE(frameOnWine.has_value()) << "no client-area frame in the Wine screenshot";
    EXPECT_EQ(frameOnLinux->right - frameOnLinux->left, frameOnWine->right - frameOnWine->left) << "client width";
    EXPECT_EQ(frameOnLinux->bottom - frameOnLinux->top, frameOnWine->bottom - frameOnWine->top) << "client height";

    SHEETMETRICS sheet = SystemFontSheet();
    SheetCell cell;
    for (int column = 0; column < SHEET_COLUMNS; ++column) {
        FormHeaderCell(&sheet, column, &cell);
        ExpectSameInk(InkInFrame(onLinux, *frameOnLinux, cell.rect), InkInFrame(onWine, *frameOnWine, cell.rect),
                      "header " + std::to_string(column));
    }
    FieldInfo field{};
    char work[SHEET_WORK_BUFFER_SIZE];
    int lines = 0;
    for (int line = 0; line < 40; ++line) {
        bool inked = false;
        for (int column = 0; column < SHEET_COLUMNS; ++column) {
            FormFieldCell(&sheet, line, column, &field, work, &cell);
            std::optional<Box> inkOnLinux = InkInFrame(onLinux, *frameOnLinux, cell.rect);
            std::optional<Box> inkOnWine = InkInFrame(onWine, *frameOnWine, cell.rect);
            inked = inked || inkOnLinux || inkOnWine;
            ExpectSameInk(inkOnLinux, inkOnWine, "line " + std::to_string(line) + " column " + std::to_string(column));
        }
        if (!inked) break;
        ++lines;
    }
    EXPECT_GT(lines, 0) << "the sheet has no field lines";
}

// Packs the build as make windows-package does and unpacks the zip, once.
void Unpack() {
    static bool done = false;
    if (done) return;
    done = true;
    std::system(("rm -rf '" + kUnpacked + "' && '" SOURCE_DIR "/windows/package.sh' '" WINDOWS_BUILD_DIR
                 "' >/dev/null && unzip -q -d '" + kUnpacked + "' '" WINDOWS_BUILD_DIR "/wkorvors-windows.zip'")
                    .c_str());
}

// What a command printed on its standard output.
std::string Output(const std::string &command) {
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

// The DLLs a module imports, in upper case.
std::set<std::string> Imports(const std::string &module) {
    std::set<std::string> names;
    std::istringstream lines(Output("i686-w64-mingw32-objdump -p '" + module + "'"));
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find("DLL Name: ");
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + 10);
        for (char &c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        names.insert(name);
    }
    return names;
}

// The zip holds the program, the library and the two texts, and nothing
// else: the engines are inside the library, which imports only Windows'
// own DLLs and exports its ten operations by number alone; both are
// stripped, and the program carries an icon and a version.
TEST(WindowsPackage, holds_two_stripped_modules_that_import_only_system_dlls) {
    Unpack();
    ASSERT_TRUE(FileExists(kWindowsExe)) << "no package: run make windows";
    std::istringstream listed(Output("unzip -Z1 '" WINDOWS_BUILD_DIR "/wkorvors-windows.zip'"));
    std::set<std::string> files;
    for (std::string line; std::getline(listed, line);) files.insert(line);
    EXPECT_EQ(files, (std::set<std::string>{"WKORVORS.EXE", "WKORVO32.DLL", "readme.wri", "START.TXT", "LICENSE.TXT",
                                            "THIRD-PARTY.TXT"}));
    // The notices: ours, and those of every library built in.
    EXPECT_NE(Output("cat '" + kUnpacked + "/LICENSE.TXT'").find("Copyright (c) 2026-2027 The wkorvors developers\r\n"),
              std::string::npos);
    std::string notices = Output("cat '" + kUnpacked + "/THIRD-PARTY.TXT'");
    for (const char *notice : {"License: Expat", "License: public-domain", "License: PostgreSQL", "License: Apache-2.0",
                               "License: LGPL-2+", "License: ZPL-2.1", "Apache License", "GNU LESSER GENERAL PUBLIC"})
        EXPECT_NE(notices.find(notice), std::string::npos) << notice << " is missing from THIRD-PARTY.TXT";

    const std::set<std::string> system = {"ADVAPI32.DLL", "BCRYPT.DLL", "COMCTL32.DLL", "COMDLG32.DLL",
                                          "CRYPT32.DLL",  "GDI32.DLL",  "KERNEL32.DLL", "MSVCRT.DLL",
                                          "ODBC32.DLL",   "OLE32.DLL",    "SECUR32.DLL", "SHELL32.DLL", "SHLWAPI.DLL",
                                          "USER32.DLL",   "WS2_32.DLL"};
    std::set<std::string> library = Imports(kUnpacked + "/WKORVO32.DLL");
    for (const std::string &name : library) EXPECT_TRUE(system.count(name)) << "WKORVO32.DLL imports " << name;
    // The server engines talk over Windows sockets and TLS from inside.
    EXPECT_TRUE(library.count("WS2_32.DLL") && library.count("SECUR32.DLL") && library.count("CRYPT32.DLL"));
    for (const std::string &name : Imports(kWindowsExe))
        EXPECT_TRUE(system.count(name) || name == "WKORVO32.DLL") << "WKORVORS.EXE imports " << name;

    std::string exports = Output("i686-w64-mingw32-objdump -p '" + kUnpacked + "/WKORVO32.DLL'");
    std::set<int> ordinals;
    std::istringstream lines(exports.substr(0, exports.find("[Ordinal/Name Pointer] Table")));
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find("+base[");
        if (at != std::string::npos) ordinals.insert(std::atoi(line.c_str() + at + 6));
    }
    EXPECT_EQ(ordinals, (std::set<int>{1, 2, 3, 7, 8, 10, 11, 12, 13, 21}));
    size_t names = exports.find("[Ordinal/Name Pointer] Table");
    ASSERT_NE(names, std::string::npos);
    std::string nameTable = exports.substr(names, exports.find("\n\n", names) - names);
    EXPECT_EQ(nameTable.find('['), 0u);
    EXPECT_EQ(nameTable.find('[', 1), std::string::npos) << "exported by name:\n" << nameTable;

    for (const std::string &module : {kWindowsExe, kUnpacked + "/WKORVO32.DLL"})
        EXPECT_NE(Output("i686-w64-mingw32-objdump -t '" + module + "'").find("no symbols"), std::string::npos)
            << module << " is not stripped";
    // Both modules carry the release's version and who made them.
    for (const char *module : {"WKORVORS.EXE", "WKORVO32.DLL"}) {
        std::string resources = Output("i686-w64-mingw32-windres -i '" + kUnpacked + "/" + module + "' -O rc 2>/dev/null");
        EXPECT_NE(resources.find("VERSIONINFO"), std::string::npos) << module << " has no version";
        for (const std::string &value :
             {std::string("\"OriginalFilename\", \"") + module + "\"", std::string("\"FileVersion\", \"") + WKORVORS_VERSION + "\"",
              std::string("\"ProductVersion\", \"") + WKORVORS_VERSION + "\"",
              std::string("\"CompanyName\", \"The wkorvors developers\""), std::string("\"ProductName\", \"wkorvors\""),
              std::string("\"LegalCopyright\", \"Copyright (c) 2026-2027 The wkorvors developers\"")})
            EXPECT_NE(resources.find(value), std::string::npos) << module << " lacks " << value << "\n" << resources;
    }
    // The program's icon has its four sizes.
    std::string icon = Output("identify -format '%wx%h\\n' '" WINDOWS_BUILD_DIR "/wkorvors.ico'");
    EXPECT_EQ(icon, "16x16\n32x32\n48x48\n256x256\n");
    std::string resources = Output("i686-w64-mingw32-windres -i '" + kWindowsExe + "' -O rc 2>/dev/null");
    EXPECT_NE(resources.find("RT_GROUP_ICON"), std::string::npos) << "no icon";
}

// The installer, as Windows Installer reads it: per machine, into Program
// Files\wkorvors, the same files as the zip, a Start menu shortcut to the
// program with its icon, the installed-programs entry's icon and the
// release's version.
std::string MsiTable(const std::string &table) {
    // Tables with binary columns write those as files beside: in WORK_DIR.
    return Output("cd '" WORK_DIR "' && msiinfo export '" WINDOWS_BUILD_DIR "/wkorvors-windows.msi' " + table + " 2>&1");
}

TEST(WindowsPackage, installer_installs_per_machine_with_a_start_menu_shortcut_and_uninstall_entry) {
    Unpack();
    ASSERT_TRUE(FileExists(WINDOWS_BUILD_DIR "/wkorvors-windows.msi")) << "no installer: run make windows-package";
    std::string properties = MsiTable("Property");
    for (const std::string &row : {std::string("ALLUSERS\t1"), std::string("ProductVersion\t") + WKORVORS_VERSION,
                                   std::string("ProductName\twkorvors"), std::string("ARPPRODUCTICON\twkorvors.ico"),
                                   std::string("Manufacturer\tThe wkorvors developers")})
        EXPECT_NE(properties.find("\n" + row + "\r\n"), std::string::npos) << row << "\n" << properties;
    std::string directories = MsiTable("Directory");
    EXPECT_NE(directories.find("\nINSTALLDIR\tProgramFilesFolder\twkorvors\r\n"), std::string::npos) << directories;
    std::string files = MsiTable("File");
    for (const char *name : {"WKORVORS.EXE", "WKORVO32.DLL", "readme.wri", "START.TXT", "LICENSE.TXT", "THIRD-PARTY.TXT"})
        EXPECT_NE(files.find(std::string("\t") + name + "\t"), std::string::npos) << name << "\n" << files;
    std::string shortcuts = MsiTable("Shortcut");
    EXPECT_NE(shortcuts.find("\tProgramMenuFolder\twkorvors\t"), std::string::npos) << shortcuts;
    EXPECT_NE(shortcuts.find("\t[INSTALLDIR]WKORVORS.EXE\t"), std::string::npos) << shortcuts;
    EXPECT_NE(shortcuts.find("\twkorvors.ico\t"), std::string::npos) << shortcuts;
    EXPECT_NE(MsiTable("Icon").find("wkorvors.ico"), std::string::npos);
    // Nothing asks for elevation or DPI awareness in the program's
    // manifest: Windows scales it and virtualises its KORVO.INI.
    std::string manifest = Output("cat '" SOURCE_DIR "/windows/wkorvors.manifest'");
    EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
    EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
    EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
}

class OnWine : public ::testing::Test {
protected:
    // One X server and prefix for every suite; each test writes the
    // profile it needs.
    static void SetUpTestSuite() {
        if (session) return;
        Unpack();
        session = std::make_unique<WineSession>();
        started = session->Start(WORK_DIR, startFailure);
    }

    static void UseProfile(const std::string &profile) {
        if (started == WineSession::Outcome::Ready) std::ofstream(session->WindowsDirectory() + "/KORVO.INI") << profile;
    }

    void SetUp() override {
        UseProfile(Profile("sqlite:" + WindowsPath(DEMO_SERVER), ""));
        Prepare();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(session->Launch(ProgramExe())) << "no main window; Wine said:\n" << session->ProgramLog();
    }

    // The package there and Wine started, in either prefix.
    void PrepareWine() {
        ASSERT_TRUE(FileExists(kWindowsExe)) << kWindowsExe << " is missing: run make windows-package";
        ASSERT_NE(started, WineSession::Outcome::NoDisplay) << startFailure;
        if (started == WineSession::Outcome::NoWine) {
            std::fprintf(stderr, "\n*** SKIPPED: Wine cannot start at all: %s ***\n\n", startFailure.c_str());
            GTEST_SKIP() << "Wine cannot start at all: " << startFailure;
        }
    }

    // As PrepareWine, with the 64-bit test build where it stands in.
    void Prepare() {
        PrepareWine();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!session->Runs32Bit()) {
            ASSERT_TRUE(FileExists(kWindows64Exe)) << kWindows64Exe << " is missing: run make windows64";
            static bool told = false;
            if (!told)
                std::fprintf(stderr,
                             "\n*** NOTE: this kernel cannot run 32-bit programs (%s): the 64-bit test build of "
                             "the same sources stands in for the 32-bit WKORVORS.EXE under wine64 ***\n\n",
                             session->Why32BitFailed().c_str());
            told = true;
            RecordProperty("program", "64-bit test build: " + session->Why32BitFailed());
        }
    }
};

TEST_F(OnWine, sheet_lies_where_the_linux_build_draws_it_and_exit_ends_with_zero) {
    for (const char *keys : {"F10 Down c", "Return", "Return", "F10 Down t", "Return"})
        ASSERT_TRUE(session->Press(keys)) << "nothing happened on " << keys << "; Wine said:\n"
                                          << session->ProgramLog();
    ScreenImage onWine = session->Screenshot();
    // Kept for a look when the comparison fails: the screenshot and each cell's ink.
    std::ofstream(WORK_DIR "/wine-sheet.rgb", std::ios::binary)
        .write(reinterpret_cast<const char *>(onWine.rgb.data()), std::streamsize(onWine.rgb.size()));
    inkReport.open(WORK_DIR "/ink-per-cell.txt");
    ASSERT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();

    ExpectSameSheet(LinuxSheet(Profile(DEMO_SERVER, ""), kSheetKeys), onWine);
}

// The package's own 32-bit program: the one test that only a kernel
// running 32-bit programs can run; the others run the 64-bit test build
// where it cannot.
class OnWine32Bit : public OnWine {
protected:
    void SetUp() override {
        PrepareWine();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!session->Runs32Bit()) {
            std::fprintf(stderr, "\n*** SKIPPED: this kernel cannot run 32-bit programs (%s) ***\n\n",
                         session->Why32BitFailed().c_str());
            GTEST_SKIP() << "this kernel cannot run 32-bit programs: " << session->Why32BitFailed();
        }
        UseProfile(Profile("sqlite:" + WindowsPath(DEMO_SERVER), ""));
        ASSERT_TRUE(session->Launch(kWindowsExe)) << "no main window; Wine said:\n" << session->ProgramLog();
    }
};

TEST_F(OnWine32Bit, packaged_program_shows_its_window_and_exit_ends_with_zero) {
    ASSERT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();
}

TEST_F(OnWine, table_before_any_connection_shows_must_select_a_server_first) {
    ASSERT_TRUE(session->Press("F10 Down t"));
    EXPECT_NE(session->ProgramLog().find("MSGBOX_OnInit L\"Must Select a server first\""), std::string::npos)
        << session->ProgramLog();
    ASSERT_TRUE(session->Press("Return"));
    ASSERT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();
}

// Help > Display Readme... opens the readme beside the program when the
// program was started from another folder: Write shows it, with no
// message that the file could not be opened.
TEST_F(OnWine, display_readme_opens_the_readme_beside_the_program_started_from_elsewhere) {
    ASSERT_TRUE(session->Press("F10 Down x"));
    ASSERT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();
    std::string elsewhere = WORK_DIR "/elsewhere";
    std::system(("mkdir -p '" + elsewhere + "'").c_str());
    ASSERT_TRUE(session->Launch(ProgramExe(), elsewhere)) << "no main window; Wine said:\n" << session->ProgramLog();
    ScreenImage before = session->Screenshot();
    ASSERT_TRUE(session->Send("F10 Right Down Return"));
    // Write takes a few seconds to start; its caret blinks from then on.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    ScreenImage shown = session->Screenshot();
    EXPECT_FALSE(shown == before) << "no window appeared";
    std::ofstream(WORK_DIR "/wine-readme.rgb", std::ios::binary)
        .write(reinterpret_cast<const char *>(shown.rgb.data()), std::streamsize(shown.rgb.size()));
    EXPECT_EQ(session->ProgramLog().find("MSGBOX_OnInit"), std::string::npos) << session->ProgramLog();
    session->EndAll();
}

// The target of a shell link (.lnk): the local base path of its link
// information, followed by its common path suffix; empty when it has none.
std::string ShortcutTarget(const std::string &lnk) {
    std::ifstream in(lnk, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) -> uint32_t {
        if (at + 4 > data.size()) return 0;
        return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 |
               uint32_t(uint8_t(data[at + 2])) << 16 | uint32_t(uint8_t(data[at + 3])) << 24;
    };
    auto text = [&](size_t at) { return at < data.size() ? std::string(data.c_str() + at) : std::string(); };
    if (data.size() < 0x4C || u32(0) != 0x4C) return "";
    uint32_t flags = u32(0x14);
    size_t at = 0x4C;
    if (flags & 0x1) at += 2 + (u32(at) & 0xFFFF);  // HasLinkTargetIDList: skip the ID list
    if (!(flags & 0x2)) return "";                  // HasLinkInfo
    size_t info = at;
    return text(info + u32(info + 16)) + text(info + u32(info + 24));
}

// The Linux path of a Windows path on drive C: of the prefix.
std::string InPrefix(const std::string &windowsPath) {
    std::string path = windowsPath;
    if (path.size() < 3 || std::toupper(static_cast<unsigned char>(path[0])) != 'C' || path[1] != ':') return "";
    for (char &c : path)
        if (c == '\\') c = '/';
    return session->WindowsDirectory() + "/../" + path.substr(3);
}

// The installer as a user runs it: msiexec /i installs it per machine,
// the Start menu shortcut's target starts the program, and msiexec /x
// takes away everything it installed and leaves the user's KORVO.INI and
// password file.  On 64-bit Windows (a wine64 prefix) the 32-bit package
// goes, as it should, into Program Files (x86), with its uninstall entry
// in the registry's 32-bit view.
class OnWineInstaller : public OnWine {
protected:
    void SetUp() override { Prepare(); }
};

TEST_F(OnWineInstaller, installs_starts_from_its_shortcut_and_uninstalls_leaving_the_profile) {
    const std::string wine = session->Wine();
    const std::string msi = WindowsPath(WINDOWS_BUILD_DIR "/wkorvors-windows.msi");
    const std::string drive = session->WindowsDirectory() + "/..";
    const std::string programFiles = session->Runs32Bit() ? "Program Files" : "Program Files (x86)";
    const std::string uninstallKey = "'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall' /s" +
                                     std::string(session->Runs32Bit() ? "" : " /reg:32");
    // The user's own files, there before the program is: the profile and
    // libpq's password file.
    UseProfile(Profile("sqlite:" + WindowsPath(DEMO_SERVER), ""));
    const std::string passwords =
        session->WindowsDirectory() + "/../users/" + UserName() + "/AppData/Roaming/postgresql/pgpass.conf";
    std::system(("mkdir -p \"$(dirname '" + passwords + "')\"").c_str());
    std::ofstream(passwords) << "127.0.0.1:5432:*:korvo:secret\n";

    ASSERT_EQ(std::system((wine + " msiexec /i '" + msi + "' /qn >'" WORK_DIR "/msiexec-install.log' 2>&1").c_str()), 0)
        << Output("cat '" WORK_DIR "/msiexec-install.log'");
    std::system("wineserver -w");
    const std::string installed = drive + "/" + programFiles + "/wkorvors";
    for (const char *name : {"WKORVORS.EXE", "WKORVO32.DLL", "readme.wri", "START.TXT", "LICENSE.TXT", "THIRD-PARTY.TXT"})
        EXPECT_TRUE(FileExists(installed + "/" + name)) << name << " is not in " << installed;
    std::string lnk = Output("find '" + drive + "' -iname 'wkorvors.lnk' -ipath '*start menu*' | head -n 1");
    if (!lnk.empty() && lnk.back() == '\n') lnk.pop_back();
    ASSERT_FALSE(lnk.empty()) << "no Start menu shortcut";
    std::string target = ShortcutTarget(lnk);
    EXPECT_EQ(target, "C:\\" + programFiles + "\\wkorvors\\WKORVORS.EXE") << lnk;
    std::string entries = Output(wine + " reg query " + uninstallKey + " 2>/dev/null");
    for (const std::string &value :
         {std::string("DisplayName    REG_SZ    wkorvors"), std::string("DisplayVersion    REG_SZ    ") + WKORVORS_VERSION,
          std::string("Publisher    REG_SZ    The wkorvors developers"), std::string("UninstallString    REG_EXPAND_SZ    MsiExec.exe /X{")})
        EXPECT_NE(entries.find(value), std::string::npos) << value << " is not in the uninstall entry:\n" << entries;

    // Started from the shortcut's target, it shows its main window and
    // ends as it does from the zip.  Where the kernel runs no 32-bit
    // programs, the 64-bit test build's two modules take the installed
    // ones' place first (the uninstall below removes them by name).
    std::string program = InPrefix(target);
    ASSERT_TRUE(FileExists(program)) << target;
    if (!session->Runs32Bit()) {
        std::fprintf(stderr, "\n*** NOTE: the installed 32-bit WKORVORS.EXE cannot start here (%s): the 64-bit test "
                             "build is started from the shortcut's target in its place ***\n\n",
                     session->Why32BitFailed().c_str());
        ASSERT_EQ(std::system(("cp '" WINDOWS64_BUILD_DIR "/WKORVORS.EXE' '" WINDOWS64_BUILD_DIR "/WKORVO32.DLL' '" +
                               installed + "/'").c_str()),
                  0);
    }
    ASSERT_TRUE(session->Launch(program)) << "no main window; Wine said:\n" << session->ProgramLog();
    ASSERT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();

    ASSERT_EQ(std::system((wine + " msiexec /x '" + msi + "' /qn >'" WORK_DIR "/msiexec-remove.log' 2>&1").c_str()), 0)
        << Output("cat '" WORK_DIR "/msiexec-remove.log'");
    std::system("wineserver -w");
    EXPECT_FALSE(FileExists(installed)) << installed << " is left";
    EXPECT_FALSE(FileExists(lnk)) << lnk << " is left";
    EXPECT_EQ(Output("find '" + drive + "' -iname '*wkorvo*'"), "") << "left after uninstalling";
    EXPECT_EQ(Output(wine + " reg query " + uninstallKey + " 2>/dev/null").find("wkorvors"), std::string::npos);
    EXPECT_NE(std::system((wine + " reg query 'HKLM\\Software\\wkorvors' >/dev/null 2>&1").c_str()), 0)
        << "the shortcut's key is left";
    EXPECT_TRUE(FileExists(session->WindowsDirectory() + "/KORVO.INI")) << "the profile went with the program";
    EXPECT_TRUE(FileExists(passwords)) << "the password file went with the program";
}

// Shows a sheet on Wine with the keys, takes the screenshot, exits.
ScreenImage SheetOnWine(const std::vector<std::string> &keys) {
    for (const std::string &key : keys) {
        EXPECT_TRUE(session->Press(key)) << "nothing happened on " << key << "; Wine said:\n" << session->ProgramLog();
    }
    ScreenImage onWine = session->Screenshot();
    // Kept for a look when the comparison fails.
    std::ofstream(WORK_DIR "/wine-sheet.rgb", std::ios::binary)
        .write(reinterpret_cast<const char *>(onWine.rgb.data()), std::streamsize(onWine.rgb.size()));
    EXPECT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();
    return onWine;
}

// The profile names the server; the program is started once it is there.
// The demonstration folder is also at C:\My Data\Korvo.
class OnWineNamed : public OnWine {
protected:
    void LaunchWith(const std::string &server) {
        Prepare();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string folder = session->WindowsDirectory() + "/../My Data/Korvo";
        std::system(("mkdir -p '" + folder + "' && cp '" DEMO_SERVER "'/* '" + folder + "/'").c_str());
        UseProfile(Profile(server, ""));
        ASSERT_TRUE(session->Launch(ProgramExe())) << "no main window; Wine said:\n" << session->ProgramLog();
    }
    void SetUp() override {}
};

class OnWineFolder : public OnWineNamed, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override { LaunchWith(GetParam()); }
};

// Windows' own paths name SQLite folders: the sheet is the demonstration
// server's, as the Linux build draws it.
TEST_P(OnWineFolder, windows_path_names_a_sqlite_folder) {
    ScreenImage onWine = SheetOnWine(kSheetKeys);
    ASSERT_EQ(session->ProgramLog().find("MSGBOX_OnInit"), std::string::npos) << session->ProgramLog();
    ExpectSameSheet(LinuxSheet(Profile(DEMO_SERVER, ""), kSheetKeys), onWine);
}

INSTANTIATE_TEST_SUITE_P(Paths, OnWineFolder,
                         ::testing::Values("C:\\My Data\\Korvo", "c:/My Data/Korvo"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.index == 0 ? "drive_path_with_a_space" : "drive_path_with_slashes");
                         });

struct NameMessage {
    const char *name;
    const char *server;
    const char *message;  // what the message box says
};

class OnWineNameMessage : public OnWineNamed, public ::testing::WithParamInterface<NameMessage> {
protected:
    void SetUp() override { LaunchWith(GetParam().server); }
};

// As Wine's trace writes a text: each backslash doubled.
std::string Traced(const std::string &text) {
    std::string traced;
    for (char c : text) traced += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return traced;
}

TEST_P(OnWineNameMessage, connecting_by_the_name_says_which_engine_took_it) {
    ASSERT_TRUE(session->Press("F10 Down c"));
    ASSERT_TRUE(session->Press("Return"));
    EXPECT_NE(session->ProgramLog().find("MSGBOX_OnInit L\"" + Traced(GetParam().message) + "\""), std::string::npos)
        << session->ProgramLog();
    session->EndAll();
}

INSTANTIATE_TEST_SUITE_P(
    Names, OnWineNameMessage,
    ::testing::Values(NameMessage{"share_path_names_a_sqlite_folder", "\\\\localhost\\none\\korvo",
                                  "cannot open directory \\\\localhost\\none\\korvo: No such file or directory"},
                      NameMessage{"unclaimed_name_lists_the_windows_forms", "mariadb://",
                                  "server name must be sqlite:DIR, a folder path (C:\\..., \\\\server\\share\\..., "
                                  ".\\, ..\\), odbc:DSN|K=V;..., host[:port], postgresql://... or "
                                  "mariadb://host[:port]"}),
    [](const ::testing::TestParamInfo<NameMessage> &info) { return std::string(info.param.name); });

// The servers that the tests start: PostgreSQL taking loopback sessions
// only over TLS, whose one table has non-ASCII field names, and MariaDB
// checking passwords, for a user whose password only an option file gives
// and whose one database sorts before information_schema.
korvo_test::PostgresServer *postgres;
korvo_test::MariadbServer *mariadb;
std::string serverFailure;
constexpr const char *kMariadbPassword = "kennwort-9";

std::string OptionFile() {
    return std::string("[client]\r\nuser=kasse\r\npassword=") + kMariadbPassword + "\r\n";
}

struct ServerCase {
    const char *name;
    std::string (*serverName)(int port);  // as typed on either system
    bool isMariadb;
    const char *user;  // the profile's "Username"
};

std::string HostPort(int port) { return "127.0.0.1:" + std::to_string(port); }
std::string TlsRequired(int port) {
    return "postgresql://korvo@127.0.0.1:" + std::to_string(port) + "/?sslmode=require";
}
// The server's certificate is the root that libpq trusts by default:
// %APPDATA%\postgresql\root.crt on Windows, PGSSLROOTCERT here.
std::string Verified(int port) {
    return "postgresql://korvo@127.0.0.1:" + std::to_string(port) + "/?sslmode=verify-full";
}
std::string Mariadb(int port) { return "mariadb://127.0.0.1:" + std::to_string(port); }

class OnWineAgainstServers : public OnWine, public ::testing::WithParamInterface<ServerCase> {
protected:
    static void SetUpTestSuite() {
        OnWine::SetUpTestSuite();
        try {
            postgres = new korvo_test::PostgresServer;
            postgres->RequireTls();
            postgres->Start();
            // Letters that both System fonts draw equally wide (their ß is
            // not), so that only a wrong decoding moves a cell's ink.
            postgres->Execute("postgres", "CREATE TABLE \"Öffnungszeiten\" (tag text PRIMARY KEY, "
                                          "\"öffnet\" time NOT NULL, \"geändert\" timestamp)");
            mariadb = new korvo_test::MariadbServer;
            mariadb->CheckGrants();
            mariadb->Start();
            mariadb->Execute("", "INSTALL SONAME 'auth_ed25519'; CREATE DATABASE bistro; "
                                 "CREATE TABLE bistro.bon (nummer INT PRIMARY KEY, betrag DECIMAL(8,2) NOT NULL, "
                                 "kunde VARCHAR(40)); CREATE USER kasse@'%' IDENTIFIED VIA ed25519 USING "
                                 "PASSWORD('" + std::string(kMariadbPassword) + "'); "
                                 "GRANT SELECT ON bistro.* TO kasse@'%'");
        } catch (const std::exception &failure) {
            serverFailure = failure.what();
        }
        if (started != WineSession::Outcome::Ready) return;
        std::ofstream(session->WindowsDirectory() + "/my.ini") << OptionFile();
        if (postgres != nullptr && !postgres->certificate().empty()) {
            std::string roaming = session->WindowsDirectory() + "/../users/" + UserName() + "/AppData/Roaming";
            std::system(("mkdir -p '" + roaming + "/postgresql' && cp '" + postgres->certificate() + "' '" + roaming +
                         "/postgresql/root.crt'").c_str());
        }
    }
    static void TearDownTestSuite() {
        delete postgres;
        delete mariadb;
        postgres = nullptr;
        mariadb = nullptr;
        if (started == WineSession::Outcome::Ready) std::remove((session->WindowsDirectory() + "/my.ini").c_str());
    }

    void SetUp() override {
        Prepare();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(serverFailure, "");
        const ServerCase &server = GetParam();
        int port = server.isMariadb ? mariadb->port() : postgres->port();
        UseProfile(Profile(server.serverName(port), server.user));
        ASSERT_TRUE(session->Launch(ProgramExe())) << "no main window; Wine said:\n" << session->ProgramLog();
    }
};

// The Windows build reaches each server and draws the sheet of its table
// as the Linux build draws it, non-ASCII field names included.
TEST_P(OnWineAgainstServers, sheet_of_a_server_table_lies_where_the_linux_build_draws_it) {
    const ServerCase &server = GetParam();
    const std::vector<std::string> &keys = kSheetKeys;
    ScreenImage onWine = SheetOnWine(keys);
    ASSERT_EQ(session->ProgramLog().find("MSGBOX_OnInit"), std::string::npos) << session->ProgramLog();
    int port = server.isMariadb ? mariadb->port() : postgres->port();
    std::string options = WORK_DIR "/linux-options";
    std::system(("mkdir -p '" + options + "'").c_str());
    std::ofstream(options + "/my.cnf") << OptionFile();
    ExpectSameSheet(LinuxSheet(Profile(server.serverName(port), server.user), keys,
                               "MARIADB_HOME='" + options + "' PGSSLROOTCERT='" + postgres->certificate() + "'"),
                    onWine);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, OnWineAgainstServers,
    ::testing::Values(ServerCase{"postgresql_by_host_and_port", HostPort, false, "korvo"},
                      ServerCase{"postgresql_over_tls_required", TlsRequired, false, ""},
                      ServerCase{"postgresql_over_tls_verified", Verified, false, ""},
                      ServerCase{"mariadb_with_the_password_of_its_option_file", Mariadb, true, ""}),
    [](const ::testing::TestParamInfo<ServerCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A PostgreSQL server whose loopback logins take a password, for a user
// whom no password file names: the Windows build asks for it in the
// library's login dialog, as the Linux build does.
korvo_test::PostgresServer *passwordServer;
std::string passwordServerFailure;
constexpr const char *kLoginUser = "kellner";
// Typed key by key on both systems.
const std::vector<std::string> kLoginPasswordKeys = {"h o r s e"};

class OnWineLogin : public OnWine {
protected:
    static void SetUpTestSuite() {
        OnWine::SetUpTestSuite();
        try {
            passwordServer = new korvo_test::PostgresServer;
            passwordServer->RequirePasswords();
            passwordServer->Start();
            passwordServer->Execute("postgres", std::string("CREATE ROLE ") + kLoginUser +
                                                    " LOGIN PASSWORD 'horse'; CREATE TABLE bon (nummer integer "
                                                    "PRIMARY KEY, kunde varchar(40)); GRANT SELECT ON bon TO " +
                                                    kLoginUser);
        } catch (const std::exception &failure) {
            passwordServerFailure = failure.what();
        }
    }
    static void TearDownTestSuite() {
        delete passwordServer;
        passwordServer = nullptr;
    }
    void SetUp() override {
        Prepare();
        if (IsSkipped() || HasFatalFailure()) return;
        // A known fault of the 64-bit stand-in: after Connect the program
        // under wine64 no longer reaches the server's prompt (nothing on
        // the screen changes); the 32-bit program runs these as written.
        if (!session->Runs32Bit())
            GTEST_SKIP() << "the 64-bit stand-in does not reach the server's prompt under wine64 (a known fault)";
        ASSERT_EQ(passwordServerFailure, "");
        UseProfile(Profile(HostPort(passwordServer->port()), kLoginUser));
        ASSERT_TRUE(session->Launch(ProgramExe())) << "no main window; Wine said:\n" << session->ProgramLog();
    }
};

}  // namespace

// Connect, the login dialog: the password typed, Enter; the sheet of the
// table is the Linux build's after the same keys.
TEST_F(OnWineLogin, the_login_dialog_takes_the_password_and_the_sheet_is_drawn) {
    std::vector<std::string> keys = {"F10 Down c", "Return"};
    keys.insert(keys.end(), kLoginPasswordKeys.begin(), kLoginPasswordKeys.end());
    keys.insert(keys.end(), {"Return", "Return", "F10 Down t", "Return"});
    ScreenImage onWine = SheetOnWine(keys);
    ASSERT_EQ(session->ProgramLog().find("MSGBOX_OnInit"), std::string::npos) << session->ProgramLog();
    ExpectSameSheet(LinuxSheet(Profile(HostPort(passwordServer->port()), kLoginUser), keys,
                               "PGPASSFILE='" WORK_DIR "/no-password-file'"),
                    onWine);
}

// Cancel in the login dialog fails the Connect with "no password was given".
TEST_F(OnWineLogin, cancel_in_the_login_dialog_says_no_password_was_given) {
    ASSERT_TRUE(session->Press("F10 Down c"));
    ASSERT_TRUE(session->Press("Return"));
    ASSERT_TRUE(session->Press("Escape"));
    EXPECT_NE(session->ProgramLog().find("MSGBOX_OnInit L\"no password was given\""),
              std::string::npos)
        << session->ProgramLog();
    ASSERT_TRUE(session->Press("Return"));
    ASSERT_TRUE(session->Press("Escape"));
    ASSERT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();
}

namespace {

// A host that accepts and says nothing: WKORVO32.DLL shows its wait box
// after a second, as the Linux library does.
class OnWineSilentHost : public OnWine {
protected:
    void SetUp() override {
        Prepare();
        if (IsSkipped() || HasFatalFailure()) return;
        // A known fault of the 64-bit stand-in: after Connect the program
        // under wine64 no longer reaches the server's prompt (nothing on
        // the screen changes); the 32-bit program runs these as written.
        if (!session->Runs32Bit())
            GTEST_SKIP() << "the 64-bit stand-in does not reach the server's prompt under wine64 (a known fault)";
        silent = std::make_unique<korvo_test::SilentServer>(korvo_test::SilentServer::Greeting::kNothing);
        UseProfile(Profile(HostPort(silent->port()), "korvo"));
        ASSERT_TRUE(session->Launch(ProgramExe())) << "no main window; Wine said:\n" << session->ProgramLog();
    }
    std::unique_ptr<korvo_test::SilentServer> silent;
};

}  // namespace

// Escape in the wait box cancels the Connect before its 10 s time-out
// (which would say "did not answer"), and the program shows "cancelled"
// and goes on.
TEST_F(OnWineSilentHost, escape_in_the_wait_box_cancels_the_connect) {
    ASSERT_TRUE(session->Press("F10 Down c"));
    ASSERT_TRUE(session->Send("Return"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the box is up after 1 s
    ScreenImage waiting = session->Screenshot();
    std::ofstream(WORK_DIR "/wine-wait-box.rgb", std::ios::binary)
        .write(reinterpret_cast<const char *>(waiting.rgb.data()), std::streamsize(waiting.rgb.size()));
    ASSERT_TRUE(session->Press("Escape"));
    EXPECT_NE(session->ProgramLog().find("MSGBOX_OnInit L\"cancelled\""), std::string::npos) << session->ProgramLog();
    ASSERT_TRUE(session->Press("Return"));
    ASSERT_TRUE(session->Press("Escape"));
    ASSERT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();
}
