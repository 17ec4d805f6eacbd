/*
 * Runs Windows programs under Wine on a private X display by composing shell commands, and judges
 * what happens by comparing whole-screen captures. Start must succeed before the rest is used: it
 * puts the prefix, architecture and TMPDIR into this process's environment, which later shell
 * commands and the forked program inherit. Launch forks the program and keeps its pid, which
 * WaitForExit or EndAll reaps and clears. Launch and Press both finish through WaitUntilStill, so
 * they return on a settled picture rather than after a fixed delay.
 */
#include "wine_session.h"
#include "text_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

int Run(const std::string &command) {
    int raw = std::system(command.c_str());
    // Gives -1 when the shell could not be started or a signal ended it, so comparing with 0
    // covers those failures too.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

size_t WhitePixels(const ScreenImage &image) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        if (image.rgb[i] == 255 && image.rgb[i + 1] == 255 && image.rgb[i + 2] == 255) ++count;
    return count;
}

}  // namespace

WineSession::~WineSession() {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    // An empty prefix means Start never got past the X server. The second command waits for the
    // Wine server to go, since its files lie in the temporary directory that is removed
    // afterwards.
    if (!prefix_.empty()) Run("WINEPREFIX='" + prefix_ + "' wineserver -k >/dev/null 2>&1; WINEPREFIX='" + prefix_ +
                              "' wineserver -w >/dev/null 2>&1");
    if (tempSet_ && previousTemp_)
        setenv("TMPDIR", previousTemp_->c_str(), 1);
    else if (tempSet_)
        unsetenv("TMPDIR");
}

WineSession::Outcome WineSession::Start(const std::string &workDir, std::string &why, bool only64) {
    if (!server_.Start(&why)) return Outcome::NoDisplay;

    prefix_ = workDir + "/wine-prefix";
    log_ = workDir + "/wine-program.log";
    setenv("WINEPREFIX", prefix_.c_str(), 1);
    // Done once only, or a second Start would record the session's own directory as the previous
    // TMPDIR.
    if (!tempSet_) {
        if (const char *previous = getenv("TMPDIR")) previousTemp_ = previous;
        setenv("TMPDIR", temp_.path().c_str(), 1);
        tempSet_ = true;
        // Open as /tmp is: the test's servers, started after this under
        // their own accounts, put their files in it too.
        chmod(temp_.path().c_str(), 01777);
    }
    // The message box channel records each box's text as Wine shows it.
    setenv("WINEDEBUG", "-all,trace+msgbox", 1);
    // No runtime installers, no desktop menu entries outside the prefix.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
    const std::string bootLog = workDir + "/wineboot.log";
    // Wine fixes the architecture when it creates a prefix, so the old one is deleted first. wine_
    // is captured by reference, so the second call uses the loader chosen in between.
    auto boot = [&](const char *arch) {
        setenv("WINEARCH", arch, 1);
        Run("rm -rf '" + prefix_ + "'");
        return Run(wine_ + " wineboot -i >'" + bootLog + "' 2>&1") == 0 && Run("wineserver -w") == 0;
    };
    if (only64 || !boot("win32")) {
        if (only64) {
            why32_ = "a 64-bit prefix was asked for";
        } else {
            // Read now, because the 64-bit attempt overwrites this log.
            std::ifstream in(bootLog);
            std::getline(in, why32_);
        }
        runs32_ = false;
        // Wine's 64-bit half, by its own loader: the wine command always
        // takes the 32-bit one where that is installed.
        wine_ = "/usr/lib/wine/wine64";
        if (access(wine_.c_str(), X_OK) != 0) wine_ = "wine64";
        if (!boot("win64")) {
            why = (only64 ? std::string("wineboot failed for 64 bits")
                          : "wineboot failed for 32 bits (" + why32_ + ") and for 64 bits") +
                  ": see " + bootLog;
            return Outcome::NoWine;
        }
    }
    // A virtual desktop: the system draws every window, frames included,
    // on one screen of the X server's size, as the headless display does.
    const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
    if (Run(wine_ + " reg add 'HKCU\\Software\\Wine\\Explorer' /v Desktop /d Default /f >/dev/null 2>&1") != 0 ||
        Run(wine_ + " reg add 'HKCU\\Software\\Wine\\Explorer\\Desktops' /v Default /d " + size +
            " /f >/dev/null 2>&1") != 0) {
        why = "wine reg add failed";
        return Outcome::NoWine;
    }
    Run("wineserver -w");
    return Outcome::Ready;
}

std::string WineSession::WindowsDirectory() const { return prefix_ + "/drive_c/windows"; }

bool WineSession::Launch(const std::string &exe, const std::string &startIn) {
    ScreenImage before = Screenshot();
    // Without startIn, /a/b/X.EXE runs as X.EXE from /a/b; with it, the full path is passed, as
    // the folder differs.
    std::string directory = startIn.empty() ? exe.substr(0, exe.find_last_of('/')) : startIn;
    std::string name = startIn.empty() ? exe.substr(exe.find_last_of('/') + 1) : exe;
    program_ = fork();
    if (program_ == 0) {
        if (chdir(directory.c_str()) != 0) _exit(126);
        // Truncating gives each launch a fresh log, so ProgramLog holds no message boxes of an
        // earlier program.
        int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        execlp(wine_.c_str(), wine_.c_str(), name.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // The main window: a white client area of well over 300x300 pixels.
    for (int tries = 0; tries < 100; ++tries) {
        Pause(300);
        ScreenImage now = Screenshot();
        // The count is 300 x 300; comparing with the picture taken before the fork keeps the bare
        // desktop from passing as the window.
        if (WhitePixels(now) > 90000 && WaitUntilStill(before, 10)) return true;
    }
    return false;
}

int WineSession::WaitForExit(int seconds) {
    for (int tries = 0; tries < seconds * 10; ++tries) {
        int status = 0;
        if (waitpid(program_, &status, WNOHANG) == program_) {
            // Forgets the reaped pid, so the destructor cannot kill an unrelated process that was
            // given the same number. On a time-out the pid stays.
            program_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        Pause(100);
    }
    return -1;
}

void WineSession::EndAll() {
    Run("wineserver -k >/dev/null 2>&1");
    if (program_ > 0) waitpid(program_, nullptr, 0);
    program_ = -1;
    Run("wineserver -w");
}

std::string WineSession::ProgramLog() const { return korvo_test::ReadFile(log_); }

ScreenImage WineSession::Screenshot() const {
    return ReadRgb("import -window root -depth 8 rgb:- 2>/dev/null", kScreenWidth, kScreenHeight);
}

bool WineSession::Press(const std::string &keys) {
    // Taken before the keys go out, so that even an instant redraw counts as a change.
    ScreenImage before = Screenshot();
    if (Run("xdotool key --delay 100 " + keys) != 0) return false;
    return WaitUntilStill(before, 15);
}

bool WineSession::Send(const std::string &keys) { return Run("xdotool key --delay 100 " + keys) == 0; }

bool WineSession::WaitUntilStill(const ScreenImage &before, int seconds) {
    ScreenImage last = Screenshot();
    int still = 0;
    for (int tries = 0; tries < seconds * 4; ++tries) {
        Pause(250);
        ScreenImage now = Screenshot();
        // With B the old picture and C the new one, captures B, C, C, C count 0, 0, 1, 2 and
        // succeed on the fourth. Any further change, such as a blinking caret, sets the count back
        // to 0.
        still = (now == last && !(now == before)) ? still + 1 : 0;
        if (still >= 2) return true;
        last = std::move(now);
    }
    return false;
}
