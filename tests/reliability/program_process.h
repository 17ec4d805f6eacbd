// Running the real program as a whole process on the headless display,
// driven by a W32_SCRIPT, in a Windows directory of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_directory.h"
#include "text_files.h"

namespace reliability {

using korvo_test::ReadFile;
using korvo_test::WriteFile;

// An empty directory at path, made afresh.
inline void FreshDirectory(const std::string &path) {
    std::string command = "chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "' && mkdir -p '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct Outcome {
    int status = -1;
    std::string stderrText;
};

// A test whose files (the program's script and stderr, Windows
// directories, servers) live in a scratch directory of its own: removed
// when the test ends, early ASSERTs included, and kept (the path printed)
// when the test failed.  Its path is short, so that a server under it fits
// the 99 characters of the Connect field.
class ScratchTest : public ::testing::Test {
protected:
    korvo_test::TempDirectory scratch{"korvo-test", ::testing::Test::HasFailure};

    // Open to every account, as /tmp is: some tests run the program as
    // another user, who must reach the files in it.
    ScratchTest() { chmod(scratch.path().c_str(), 0755); }

    // A path in the scratch directory.
    std::string TestPath(const std::string &name) const { return scratch.Path(name); }

    // Runs the program on `script` with extra `NAME='value'` words in its
    // environment; the Windows directory is `windir`.  A program still
    // running after two minutes is killed, and the status is then 124 or
    // more.
    Outcome RunProgram(const std::string &script, const std::string &windir, const std::string &env = "") const {
        std::string scriptPath = TestPath("script.w32");
        WriteFile(scriptPath, script);
        std::string errPath = TestPath("stderr.txt");
        std::string command = "timeout -k 5 120 env -u DISPLAY -u WAYLAND_DISPLAY W32_BACKEND=headless W32_SCRIPT='" +
                              scriptPath + "' WINDIR='" + windir + "' LD_LIBRARY_PATH='" WKORVO32_DIR "' " + env +
                              " '" WKORVORS_EXE "' 2>'" + errPath + "'";
        int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.stderrText = ReadFile(errPath);
        return o;
    }
};

}  // namespace reliability
