// Whole processes under W32_SCRIPT on the headless display: exit statuses,
// messages on stderr, and the files that snapshot and dump write.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "case_name.h"
#include "program_names.h"
#include "scratch_directory.h"
#include "text_files.h"

namespace {

// Runs the built programs as child processes through the shell and compares exit status, stderr
// and written files with expected values. RunScript writes the script into the test's scratch
// directory, sets the environment for the headless display and passes the command line to
// RunCommand, which sends stderr to a file there and returns both results in an Outcome. Tests
// that need another environment, such as a display that cannot be opened, build their command line
// and call RunCommand themselves. The two parameterised suites at the end take window sizes and
// readme openers from tables and find their answers in the dump, which the script must write
// before it ends the program.
struct Outcome {
    int status = -1;
    std::string stderrText;
};

using korvo_test::ReadFile;

// Each test's files (scripts, stderr, snapshots, Windows directories) go
// in a scratch directory of its own, removed when the test ends, early
// ASSERTs included; kept, and its path printed, when the test failed.
class ProcessTest : public ::testing::Test {
protected:
    // HasFailure is handed over uncalled: when the fixture is built no check has run yet, so only
    // a later call can tell whether the test failed.
    korvo_test::TempDirectory scratch_{"korvo-process", ::testing::Test::HasFailure};

    std::string TempPath(const std::string &name) const { return scratch_.Path(name); }

    // The redirection is appended to the end of the command, so in a list such as "cd DIR && env
    // ..." it applies to the last command alone. Each run writes the same stderr.txt, and the
    // Outcome keeps its own copy of the text, so an earlier Outcome stays valid after the next
    // run.
    Outcome RunCommand(const std::string &command) const {
        std::string errPath = TempPath("stderr.txt");
        int raw = std::system((command + " 2>'" + errPath + "'").c_str());
        Outcome o;
        // system returns a wait status and not the exit code: an exit with 3 arrives as 0x300, and
        // WEXITSTATUS takes the 3 out of it. An end by signal becomes -1, which no exit code can
        // equal.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.stderrText = ReadFile(errPath);
        return o;
    }

    // extraEnv goes unchanged among env's arguments, so the caller gives NAME=value words and
    // quotes the values itself. It stands after the display settings, and for a name given twice
    // env keeps the later value.
    Outcome RunScript(const char *exe, const std::string &script, const std::string &extraEnv = "") const {
        std::string scriptPath = TempPath("script.w32");
        // The stream is a temporary, destroyed at the end of this statement, so the script is
        // flushed and closed before the program starts to read it.
        std::ofstream(scriptPath) << script;
        return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY W32_BACKEND=headless W32_SCRIPT='" + scriptPath + "' " +
                          extraEnv + " LD_LIBRARY_PATH='" WKORVO32_DIR "' '" + exe + "'");
    }
};

using Process = ProcessTest;

}  // namespace

TEST_F(Process, keyboard_chooses_exit_from_the_database_menu) {
    // The script opens with a '#' line, so the empty stderr below also shows that such lines are
    // skipped and not taken for unknown actions.
    Outcome o = RunScript(WKORVORS_EXE, "# F10 opens the bar, Down drops Database down, x is E&xit\n"
                                        "key F10\nkey Down\nkey x\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.stderrText, "");
}

TEST_F(Process, used_up_script_ends_with_three_and_says_so) {
    // This script holds no action that leaves the program, so the run can end only through the
    // layer's own status for a script with no lines left.
    Outcome o = RunScript(WKORVORS_EXE, "sleep-until-idle\n");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.stderrText, "W32_SCRIPT: the script is used up and the program waits for input\n");
}

TEST_F(Process, without_a_display_it_says_how_to_run_headless_and_ends_with_one) {
    // Started as from a terminal with no desktop: no display, and neither a
    // display back-end nor a script asked for.
    for (const char *noDisplay : {"-u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY= WAYLAND_DISPLAY="}) {
        // The first pass removes both variables and the second sets them empty; both must count as
        // no display. No script ends this run, so timeout does if the program hangs: TERM after 30
        // seconds, KILL 5 seconds later, and then a status of 124 or 137 fails the check for 1.
        Outcome o = RunCommand(std::string("timeout -k 5 30 env -u W32_BACKEND -u W32_SCRIPT ") + noDisplay + " '" +
                        WKORVORS_EXE "'");
        EXPECT_EQ(o.status, 1) << noDisplay;
        EXPECT_EQ(o.stderrText,
                  "wkorvors: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; to run headless, "
                  "set W32_BACKEND=headless and W32_SCRIPT=FILE (the input, one action a line)\n")
            << noDisplay;
    }
    // A script alone is enough: it runs on the headless display.
    std::string script = TempPath("script.w32");
    std::ofstream(script) << "menu \"Database\" \"Exit\"\n";
    Outcome o = RunCommand("timeout -k 5 30 env -u DISPLAY -u WAYLAND_DISPLAY -u W32_BACKEND W32_SCRIPT='" + script + "' '" +
                    WKORVORS_EXE "'");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    EXPECT_EQ(o.stderrText, "");
}

// An X display number that no server holds: no lock file and no socket.
std::string UnusedXDisplay() {
    // The search starts between 400 and 899, far above the usual display numbers, and the process
    // id spreads test processes that run at once: id 12345 gives 12345 % 500 = 345 and starts at
    // 745. The loop has no upper end and leaves through the return.
    for (int n = 400 + int(getpid() % 500);; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // Both paths must be absent, since either one alone may mark a display as taken.
        if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) return ":" + std::to_string(n);
    }
}

// A display that the environment names but that cannot be opened ends the
// program at once with one line naming it and SDL's reason, script or
// none: the headless display is used only when asked for.
TEST_F(Process, display_that_cannot_be_opened_is_named_and_the_program_ends_with_one) {
    const std::string display = UnusedXDisplay();
    std::string script = TempPath("script.w32");
    std::ofstream(script) << "menu \"Database\" \"Exit\"\n";
    // The text after the last colon is SDL's own wording and is compared exactly, so this
    // expectation depends on the SDL library in use.
    const std::string expected =
        "wkorvors: no display: cannot open DISPLAY=" + display + ": x11 not available\n";
    // The three settings are neither variable, a script without a back-end, and the sdl back-end
    // with a script. The first item is made a std::string because a braced list in a range-for
    // must hold a single type, and the other two are strings already.
    for (const std::string &asked : {std::string("-u W32_BACKEND -u W32_SCRIPT"), "-u W32_BACKEND W32_SCRIPT='" + script + "'",
                                     "W32_BACKEND=sdl W32_SCRIPT='" + script + "'"}) {
        // SDL_VIDEODRIVER would choose SDL's driver whatever DISPLAY says, and WAYLAND_DISPLAY
        // would offer a second way to a desktop. With both removed, the unused X display is the
        // one left to try.
        Outcome o = RunCommand("timeout -k 5 30 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + asked + " DISPLAY=" + display +
                               " '" WKORVORS_EXE "'");
        EXPECT_EQ(o.status, 1) << asked;
        EXPECT_EQ(o.stderrText, expected) << asked;
    }
    // Asked for, the headless display runs the script wherever DISPLAY points.
    Outcome o = RunCommand("timeout -k 5 30 env -u WAYLAND_DISPLAY W32_BACKEND=headless W32_SCRIPT='" + script +
                           "' DISPLAY=" + display + " '" WKORVORS_EXE "'");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    EXPECT_EQ(o.stderrText, "");
}

TEST_F(Process, unknown_display_back_end_is_named_and_the_program_ends_with_one) {
    // The display variables are removed too, so the message must report the wrong back-end name
    // and not the missing display.
    Outcome o = RunCommand("timeout -k 5 30 env -u DISPLAY -u WAYLAND_DISPLAY -u W32_SCRIPT W32_BACKEND=vga '" WKORVORS_EXE "'");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.stderrText, "wkorvors: no display: W32_BACKEND=vga is not a display (sdl or headless)\n");
}

TEST_F(Process, readme_is_opened_beside_the_program_when_started_from_elsewhere) {
    std::string opener = TempPath("opener.sh");
    std::string args = TempPath("opener.args");
    std::remove(args.c_str());
    // The opener writes its arguments one to a line into a second file and then renames it. The
    // polling below therefore finds either no file or the complete text, and cannot read half a
    // line.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args << ".tmp'\nmv '" << args << ".tmp' '" << args
                          << "'\n";
    ASSERT_EQ(std::system(("chmod +x '" + opener + "'").c_str()), 0);
    // The working directory holds no readme.wri; the program's does.
    std::string elsewhere = TempPath("elsewhere");
    ASSERT_EQ(std::system(("mkdir -p '" + elsewhere + "'").c_str()), 0);
    std::string script = TempPath("script.w32");
    std::ofstream(script) << "menu \"Help\" \"Display Readme...\"\nmenu \"Database\" \"Exit\"\n";
    // The cd happens inside the child's shell, so the working directory of the test process does
    // not change for the tests that follow.
    Outcome o = RunCommand("cd '" + elsewhere + "' && env -u DISPLAY -u WAYLAND_DISPLAY W32_BACKEND=headless W32_SCRIPT='" +
                    script + "' W32_WRITE='" + opener + "' '" WKORVORS_EXE "'");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    // The opener is a process of its own and may finish after the program has ended, so the test
    // waits for its output, at most 500 times 10 milliseconds, or 5 seconds.
    for (int i = 0; i < 500 && ReadFile(args).empty(); ++i) usleep(10000);
    char beside[PATH_MAX];
    // The opener is expected to get an absolute path with links and ".." resolved, so the expected
    // path is resolved in the same way before the comparison.
    ASSERT_NE(realpath(WKORVORS_DIR "/readme.wri", beside), nullptr);
    // As the opener prints each argument on its own line, this equality also proves that it got
    // exactly one argument.
    EXPECT_EQ(ReadFile(args), std::string(beside) + "\n");
}

TEST_F(Process, malformed_lines_stop_with_two_naming_the_line) {
    struct Case {
        // In the first case a good line comes before the bad one, so ":2:" shows that lines are
        // counted from 1 and that the bad line itself is named.
        const char *script;
        const char *message;
    } cases[] = {
        {"key F10\nfly away\n", ":2: unknown action \"fly\": fly away"},
        {"click 10\n", ":1: expected: click X Y"},
        {"type unquoted\n", ":1: type needs its text in double quotes"},
        {"key Hyper+Q\n", ":1: unknown key \"Hyper+Q\""},
        {"menu \"Database\n", ":1: unterminated quoted text"},
    };
    for (const Case &c : cases) {
        Outcome o = RunScript(WKORVORS_EXE, c.script);
        EXPECT_EQ(o.status, 2) << c.script;
        // Each message begins at the colon before the line number and is searched for within
        // stderr, so whatever the program prints ahead of it is left open.
        EXPECT_NE(o.stderrText.find(c.message), std::string::npos) << o.stderrText;
    }
}

TEST_F(Process, snapshot_and_dump_show_the_titled_main_window) {
    std::string png = TempPath("screen.png");
    std::string dump = TempPath("tree.txt");
    std::remove(png.c_str());
    Outcome o = RunScript(WKORVORS_EXE, "snapshot \"" + png + "\"\ndump \"" + dump + "\"\nmenu \"Database\" \"Exit\"\n");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    std::string bytes = ReadFile(png);
    // An ASSERT, because substr throws when its start lies beyond the end of the string. A PNG
    // file begins with an 8-byte signature whose bytes 1 to 3 are the letters PNG.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    std::string tree = ReadFile(dump);
    EXPECT_NE(tree.find("class=\"GenericWClass\" text=\"Windows Korvo Schema Viewer\" id=0 style=0x14cf0000"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find("visible=1 enabled=1 focus=1"), std::string::npos) << tree;
}

TEST_F(Process, example_program_builds_and_runs_from_its_menu) {
    // The two lines name the menus once without and once with the '&' mnemonic marks; both
    // spellings must find their item.
    Outcome o = RunScript(HELLO_EXE, "menu \"File\" \"Greet\"\nmenu \"&File\" \"&Quit\"\n");
    // Status 7 differs from the 1, 2 and 3 that the tests above expect for the layer's own
    // endings, so it cannot be mistaken for one of them.
    EXPECT_EQ(o.status, 7) << o.stderrText;
}

TEST_F(Process, show_command_from_the_environment_reaches_winmain) {
    std::string dump = TempPath("tree.txt");
    // The dump comes before the restore, so it records the window as the show command left it.
    Outcome o = RunScript(WKORVORS_EXE, "dump \"" + dump + "\"\nrestore\nmenu \"Database\" \"Exit\"\n",
                          "W32_SHOW=SW_SHOWMINIMIZED");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    // This style is the 0x14cf0000 of the normal main window plus 0x20000000, the WS_MINIMIZE bit.
    EXPECT_NE(ReadFile(dump).find("style=0x34cf0000"), std::string::npos) << ReadFile(dump);
}

TEST_F(Process, demo_server_sheet_is_drawn_with_the_sheets_geometry) {
    // A fresh Windows directory whose KORVO.INI proposes the demonstration
    // server; Connect, OK, OK, Table, OK draws the first sorted table.
    std::string windir = TempPath("windir");
    std::string trace = TempPath("trace.txt");
    ASSERT_EQ(std::system(("rm -rf '" + windir + "' && mkdir -p '" + windir + "' && cp '" KORVO_DEMO_PROFILE "' '" +
                           windir + "/KORVO.INI'")
                              .c_str()),
              0);
    std::remove(trace.c_str());
    Outcome o = RunScript(WKORVORS_EXE,
                          "menu \"Database\" \"Connect...\"\nkey Return\nkey Return\n"
                          "menu \"Database\" \"Table...\"\nkey Return\nmenu \"Database\" \"Exit\"\n",
                          "WINDIR='" + windir + "' W32_TRACE='" + trace + "'");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    std::string lines = ReadFile(trace);
    size_t frame = lines.find("Rectangle 0,0,");
    ASSERT_NE(frame, std::string::npos) << lines;
    // The sheet is everything in the trace after the first frame line, up to its end. A second
    // painting or one more cell would therefore fail the comparison just as a missing cell would.
    std::string sheet = lines.substr(lines.find('\n', frame) + 1);
    // Each column starts 10 pixels after the end of the one before: 280 + 10 = 290, 374 + 10 =
    // 384, 454 + 10 = 464, 534 + 10 = 544. The header takes 10 to 26, the first row starts after a
    // gap of 10 at 36, and the following rows come every 16 pixels without a gap. Below the header
    // the first column has format 2048, and the other cells have 0.
    EXPECT_EQ(sheet,
              "DrawTextA 0,10,280,26 count=5 format=0 text=\"Field\"\n"
              "DrawTextA 290,10,374,26 count=4 format=0 text=\"Type\"\n"
              "DrawTextA 384,10,454,26 count=6 format=0 text=\"Length\"\n"
              "DrawTextA 464,10,534,26 count=8 format=0 text=\"Not Null\"\n"
              "DrawTextA 544,10,614,26 count=3 format=0 text=\"Key\"\n"
              "DrawTextA 0,36,280,52 count=2 format=2048 text=\"id\"\n"
              "DrawTextA 290,36,374,52 count=5 format=0 text=\"ident\"\n"
              "DrawTextA 384,36,454,52 count=2 format=0 text=\"-1\"\n"
              "DrawTextA 464,36,534,52 count=1 format=0 text=\"N\"\n"
              "DrawTextA 544,36,614,52 count=1 format=0 text=\"Y\"\n"
              "DrawTextA 0,52,280,68 count=4 format=2048 text=\"name\"\n"
              "DrawTextA 290,52,374,68 count=4 format=0 text=\"char\"\n"
              "DrawTextA 384,52,454,68 count=2 format=0 text=\"60\"\n"
              "DrawTextA 464,52,534,68 count=1 format=0 text=\"Y\"\n"
              "DrawTextA 544,52,614,68 count=1 format=0 text=\"N\"\n"
              "DrawTextA 0,68,280,84 count=4 format=2048 text=\"born\"\n"
              "DrawTextA 290,68,374,84 count=7 format=0 text=\"unknown\"\n"
              "DrawTextA 384,68,454,84 count=2 format=0 text=\"-1\"\n"
              "DrawTextA 464,68,534,84 count=1 format=0 text=\"N\"\n"
              "DrawTextA 544,68,614,84 count=1 format=0 text=\"N\"\n"
              "DrawTextA 0,84,280,100 count=7 format=2048 text=\"country\"\n"
              "DrawTextA 290,84,374,100 count=4 format=0 text=\"char\"\n"
              "DrawTextA 384,84,454,100 count=1 format=0 text=\"2\"\n"
              "DrawTextA 464,84,534,100 count=1 format=0 text=\"N\"\n"
              "DrawTextA 544,84,614,100 count=1 format=0 text=\"N\"\n");
}

// Sizes and points far beyond the screen: the program goes on and ends
// cleanly, with the window held as Windows holds it (an overlapped window
// to the largest track size, the screen and 12 pixels; a dialog to the
// largest surface, 8192 pixels a side; never less than the smallest track
// size) and clicks held to the screen.
struct PlacementCase {
    const char *name;
    // One or more script lines without a newline at the end, since the test adds it before its own
    // dump line.
    const char *actions;
    const char *window;  // its text in the dump
    const char *rect;
    // Either 0, where the test closes the main window itself, or 3, where an open dialog remains
    // and the script runs out.
    int status;
};

// googletest finds this through the type's namespace and prints the case name where it would
// otherwise print the bytes of the struct.
void PrintTo(const PlacementCase &c, std::ostream *os) { *os << c.name; }

class ScriptPlacement : public ProcessTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ScriptPlacement, ends_cleanly_with_the_window_held_to_its_limits) {
    const PlacementCase &c = GetParam();
    std::string dump = TempPath("tree.txt");
    std::remove(dump.c_str());
    // Alt+F4 is sent only when the main window should be in front. In the dialog case the script
    // stops after the dump, which gives status 3 and the message checked below.
    Outcome o = RunScript(WKORVORS_EXE, std::string(c.actions) + "\ndump \"" + dump + "\"\n" +
                                            (c.status == 0 ? "key Alt+F4\n" : ""));
    EXPECT_EQ(o.status, c.status) << o.stderrText;
    EXPECT_EQ(o.stderrText,
              c.status == 0 ? "" : "W32_SCRIPT: the script is used up and the program waits for input\n");
    std::string tree = ReadFile(dump);
    // The space before text= and the closing quote make the search match the whole attribute, so a
    // longer title that begins the same way is not taken.
    size_t line = tree.find(std::string(" text=\"") + c.window + "\"");
    ASSERT_NE(line, std::string::npos) << tree;
    size_t rect = tree.find(" rect=", line);
    ASSERT_NE(rect, std::string::npos) << tree;
    // " rect=" is 6 characters long, so the value starts at rect + 6 and runs to the next space:
    // from " rect=32,24,144,51 " the test takes "32,24,144,51".
    EXPECT_EQ(tree.substr(rect + 6, tree.find(' ', rect + 6) - rect - 6), c.rect) << tree;
}

using korvo_test::kConnectTitle;
constexpr const char *kMain = korvo_test::kMainTitle;

// The rectangles are left, top, right, bottom. From the corner 32,24 the largest main window is
// 1068 - 32 = 1036 by 804 - 24 = 780, that is 1024 by 768 and 12 more each way; the smallest is
// 112 by 27. The dialog at 33,44 ends at 33 + 8192 = 8225 and 44 + 8192 = 8236. At 2147483647 a
// sum with the corner would overflow an int, so the limit has to be applied first.
INSTANTIATE_TEST_SUITE_P(
    Process, ScriptPlacement,
    ::testing::Values(PlacementCase{"resize_past_memory", "resize 100000 100000", kMain, "32,24,1068,804", 0},
                      PlacementCase{"resize_to_int_max", "resize 2147483647 2147483647", kMain, "32,24,1068,804", 0},
                      PlacementCase{"resize_to_the_coordinate_limit", "resize 32767 32767", kMain, "32,24,1068,804", 0},
                      PlacementCase{"resize_to_nothing", "resize 0 0", kMain, "32,24,144,51", 0},
                      PlacementCase{"click_at_int_max", "click 2147483647 2147483647", kMain, "32,24,800,600", 0},
                      PlacementCase{"dialog_resized_past_memory",
                                    "menu \"Database\" \"Connect...\"\nresize 100000 100000",
                                    kConnectTitle, "33,44,8225,8236", 3}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

namespace {

struct ReadmeCase {
    const char *name;
    const char *opener;  // the opener's script body, or null: no opener on PATH
    bool ourViewer;
};

void PrintTo(const ReadmeCase &c, std::ostream *os) { *os << c.name; }

class DisplayReadme : public ProcessTest, public ::testing::WithParamInterface<ReadmeCase> {};

}  // namespace

// Help > Display Readme... shows the readme in the layer's own viewer
// when the desktop's opener cannot, and leaves it to the opener when it can.
TEST_P(DisplayReadme, shows_the_readme_in_our_viewer_exactly_when_no_opener_can) {
    const ReadmeCase &c = GetParam();
    std::string env;
    if (c.opener != nullptr) {
        std::string opener = TempPath("opener.sh");
        std::ofstream(opener) << "#!/bin/sh\n" << c.opener << "\n";
        ASSERT_EQ(std::system(("chmod +x '" + opener + "'").c_str()), 0);
        env = "W32_WRITE='" + opener + "'";
    } else {
        std::string empty = TempPath("no-programs");
        ASSERT_EQ(std::system(("mkdir -p '" + empty + "'").c_str()), 0);
        // The shell finds env with its own PATH before the new one takes effect, so the empty
        // directory hides openers from the program and not env from the shell.
        env = "W32_WRITE= PATH='" + empty + "'";
    }
    std::string dump = TempPath("tree.txt");
    std::string png = TempPath("screen.png");
    std::string script = "menu \"Help\" \"Display Readme...\"\ndump \"" + dump + "\"\nsnapshot \"" + png + "\"\n";
    // The viewer has to be closed before the main window's menu is used. Where no viewer is
    // expected there is nothing to close, so the line is left out.
    if (c.ourViewer) script += "close\n";
    Outcome o = RunScript(WKORVORS_EXE, script + "menu \"Database\" \"Exit\"\n", env);
    EXPECT_EQ(o.status, 0) << o.stderrText;
    std::string tree = ReadFile(dump);
    bool viewer = tree.find("class=\"W32DocumentViewer\" text=\"readme.wri\"") != std::string::npos;
    EXPECT_EQ(viewer, c.ourViewer) << tree;
    // With a working opener the layer shows no text of its own, so there is nothing more to check
    // in the dump.
    if (!c.ourViewer) return;
    // The readme's text and paragraphs, without the RTF's control words.
    EXPECT_NE(tree.find("class=\"EDIT\" text=\"wkorvors\\r\\n\\r\\nA database schema viewer. Connect"), std::string::npos)
        << tree;
    EXPECT_NE(tree.find("\\r\\n\\r\\nThe menu\\r\\nDatabase > Connect...  opens"), std::string::npos) << tree;
    // RTF control words begin with a backslash, and this literal is that backslash in escaped
    // form, two of them, followed by par. The next check looks for a font name, which would show
    // that the font table had leaked into the text.
    EXPECT_EQ(tree.find("\\\\par"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("Arial"), std::string::npos) << tree;
}

// These case names contain spaces, while googletest accepts only letters, digits and underscores
// in a test name, so they pass through CaseName first.
INSTANTIATE_TEST_SUITE_P(
    Process, DisplayReadme,
    ::testing::Values(ReadmeCase{"opener that shows it", "exit 0", false},
                      ReadmeCase{"opener with no program for the type", "exit 3", true},
                      ReadmeCase{"no opener on the path", nullptr, true}),
    [](const ::testing::TestParamInfo<ReadmeCase> &info) { return korvo_test::CaseName(info.param.name); });
