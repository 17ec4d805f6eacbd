// WinExec: Windows command lines split without a shell, the accessories
// mapped to the desktop's opener with the layer's viewer when it fails, and
// no waiting for the started program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "kernel/process.h"
#include "scratch_directory.h"
#include "text_files.h"

namespace {

const auto &Slurp = korvo_test::ReadFile;

// Gives up after 500 rounds of 10 ms, about 5 seconds.
bool WaitForFile(const std::string &path) {
    for (int i = 0; i < 500; ++i) {
        if (access(path.c_str(), F_OK) == 0) return true;
        usleep(10000);
    }
    return false;
}

// A stand-in opener that records its arguments, one a line, then waits
// until released, or until its scratch directory is gone: a test that
// ends as soon as the arguments are in leaves no opener behind holding
// the test's output open.
std::string WriteRecorder(const std::string &path) {
    std::ofstream(path) << "#!/bin/sh\n"
                           "out=\"$0.args\"\n: > \"$out.tmp\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                           "mv \"$out.tmp\" \"$out\"\n"
                           "while [ ! -e \"$0.release\" ] && [ -e \"$0\" ]; do sleep 0.01; done\n";
    chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

TEST(WinExec, command_lines_split_as_windows_programs_split_them) {
    // Backslashes escape only in front of a quote: three and a quote leave one backslash and a
    // literal quote, while two leave one backslash and let the quote open a quoted part.
    struct Case {
        const char *line;
        std::vector<std::string> args;
    } cases[] = {
        {"write readme.wri", {"write", "readme.wri"}},
        {"  a   b\tc  ", {"a", "b", "c"}},
        {"\"C:\\Program Files\\x.exe\" \"two words\"", {"C:\\Program Files\\x.exe", "two words"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"a\\b", {"a\\b"}},
        {"$(rm -rf /) `x` ;|&", {"$(rm", "-rf", "/)", "`x`", ";|&"}},
        {"\"\"", {""}},
        {"", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(w32::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(WinExec, write_starts_the_opener_on_the_file_and_does_not_wait) {
    korvo_test::TempDirectory scratch("korvo-winexec", ::testing::Test::HasFailure);
    std::string recorder = WriteRecorder(scratch.Path("opener.sh"));
    setenv("W32_WRITE", recorder.c_str(), 1);
    EXPECT_GT(WinExec("write readme.wri", SW_SHOW), 31u);
    // WinExec has returned while the opener still waits to be released.
    ASSERT_TRUE(WaitForFile(recorder + ".args"));
    EXPECT_EQ(Slurp(recorder + ".args"), "readme.wri\n");
    // This file stays, so the second recorder ends without waiting.
    std::ofstream(recorder + ".release") << "";
    // Left in place, the first run's file would end the second wait at once.
    unlink((recorder + ".args").c_str());
    EXPECT_GT(WinExec("NOTEPAD.EXE \"my notes.txt\" ;rm", SW_SHOW), 31u);
    ASSERT_TRUE(WaitForFile(recorder + ".args"));
    unsetenv("W32_WRITE");
}

namespace {

std::vector<std::string> &Viewed() {
    static std::vector<std::string> viewed;
    return viewed;
}

bool RecordViewed(const std::string &path) {
    Viewed().push_back(path);
    return true;
}

struct OpenerCase {
    const char *name;
    const char *opener;  // the script's body, or null for an opener that is not there
    bool viewerShows;
};

void PrintTo(const OpenerCase &c, std::ostream *os) { *os << c.name; }

class AccessoryOpener : public ::testing::TestWithParam<OpenerCase> {};

}  // namespace

// The accessory's file goes to the layer's viewer exactly when the
// desktop's opener is missing or exits with a failure.
TEST_P(AccessoryOpener, the_viewer_shows_the_file_only_when_the_opener_cannot) {
    const OpenerCase &c = GetParam();
    korvo_test::TempDirectory scratch("korvo-winexec", ::testing::Test::HasFailure);
    std::string opener = scratch.Path("opener.sh");
    if (c.opener != nullptr) {
        std::ofstream(opener) << "#!/bin/sh\n" << c.opener << "\n";
        chmod(opener.c_str(), 0755);
    }
    std::string file = scratch.Path("notes.wri");
    std::ofstream(file) << "text";
    setenv("W32_WRITE", opener.c_str(), 1);
    Viewed().clear();
    w32::SetDocumentViewer(RecordViewed);
    EXPECT_GT(WinExec(("write \"" + file + "\"").c_str(), SW_SHOW), 31u);
    w32::SetDocumentViewer(nullptr);
    unsetenv("W32_WRITE");
    EXPECT_EQ(Viewed(), c.viewerShows ? std::vector<std::string>{file} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    WinExec, AccessoryOpener,
    ::testing::Values(OpenerCase{"opener that shows the file", "exit 0", false},
                      OpenerCase{"opener with no program for the type", "echo no method >&2; exit 3", true},
                      OpenerCase{"opener killed by a signal", "kill -9 $$", true},
                      OpenerCase{"no opener installed", nullptr, true}),
    [](const ::testing::TestParamInfo<OpenerCase> &info) { return korvo_test::CaseName(info.param.name); });

TEST(WinExec, missing_accessory_opener_without_a_viewer_fails_with_file_not_found) {
    setenv("W32_WRITE", "/nonexistent/opener", 1);
    EXPECT_EQ(WinExec("write readme.wri", SW_SHOW), UINT(ERROR_FILE_NOT_FOUND));
    unsetenv("W32_WRITE");
}

TEST(WinExec, missing_program_fails_with_file_not_found) {
    EXPECT_EQ(WinExec("no-such-program-anywhere arg", SW_SHOW), UINT(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec("", SW_SHOW), UINT(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec(nullptr, SW_SHOW), 0u);
}
