// The Windows build, WKORVORS.EXE with WKORVO32.DLL, run on Wine and driven
// by real key events, against the Linux build's headless render of the
// same state: both draw the sheet with the System font's metrics.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "schema_sheet.h"
#include "screen_image.h"
#include "wine_session.h"

namespace {

std::ofstream inkReport;

const std::string kWindowsExe = WINDOWS_BUILD_DIR "/WKORVORS.EXE";

std::unique_ptr<WineSession> session;
WineSession::Outcome started;
std::string startFailure;

std::string WindowsPath(std::string path) {
    for (char &c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

bool FileExists(const std::string &path) { return access(path.c_str(), R_OK) == 0; }

// Connect, OK, OK, Table, OK: the first database's first table.
ScreenImage LinuxSheet() {
    std::string dir = WORK_DIR "/linux-windir";
    std::string png = WORK_DIR "/linux-sheet.png";
    std::system(("rm -rf '" + dir + "' '" + png + "' && mkdir -p '" + dir + "' && cp '" DEMO_PROFILE "' '" + dir +
                 "/KORVO.INI'").c_str());
    std::ofstream(dir + "/sheet.w32") << "key F10\nkey Down\nkey c\nkey Return\nkey Return\n"
                                         "key F10\nkey Down\nkey t\nkey Return\n"
                                         "snapshot \"" + png + "\"\nkey F10\nkey Down\nkey x\n";
    std::string command = "env -u DISPLAY WINDIR='" + dir + "' W32_BACKEND=headless W32_SCRIPT='" + dir +
                          "/sheet.w32' LD_LIBRARY_PATH='" WKORVO32_DIR "' '" WKORVORS_EXE "'";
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

class OnWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        session = std::make_unique<WineSession>();
        started = session->Start(WORK_DIR, startFailure);
        if (started != WineSession::Outcome::Ready) return;
        std::ofstream(session->WindowsDirectory() + "/KORVO.INI")
            << "[Server]\r\nIP=sqlite:" << WindowsPath(DEMO_SERVER) << "\r\nPort=\r\nUsername=\r\n";
    }
    static void TearDownTestSuite() { session.reset(); }

    void SetUp() override {
        ASSERT_TRUE(FileExists(kWindowsExe)) << kWindowsExe << " is missing: run make windows";
        ASSERT_NE(started, WineSession::Outcome::NoDisplay) << startFailure;
        if (started == WineSession::Outcome::NoWine) {
            std::fprintf(stderr, "\n*** SKIPPED: Wine cannot start at all: %s ***\n\n", startFailure.c_str());
            GTEST_SKIP() << "Wine cannot start at all: " << startFailure;
        }
        ASSERT_TRUE(session->Launch(kWindowsExe)) << "no main window; Wine said:\n" << session->ProgramLog();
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

    ScreenImage onLinux = LinuxSheet();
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

TEST_F(OnWine, table_before_any_connection_shows_must_select_a_server_first) {
    ASSERT_TRUE(session->Press("F10 Down t"));
    EXPECT_NE(session->ProgramLog().find("MSGBOX_OnInit L\"Must Select a server first\""), std::string::npos)
        << session->ProgramLog();
    ASSERT_TRUE(session->Press("Return"));
    ASSERT_TRUE(session->Press("F10 Down x"));
    EXPECT_EQ(session->WaitForExit(20), 0) << session->ProgramLog();
}

}  // namespace
