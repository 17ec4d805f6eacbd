// A fresh Wine prefix on an X server of its own, and the Windows program
// run in it and driven with real key events (XTEST, through xdotool).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "scratch_directory.h"
#include "screen_image.h"
#include "xvfb.h"

using korvo_test::kScreenHeight;
using korvo_test::kScreenWidth;

class WineSession {
public:
    WineSession() = default;
    WineSession(const WineSession &) = delete;
    WineSession &operator=(const WineSession &) = delete;
    ~WineSession();

    enum class Outcome { Ready, NoDisplay, NoWine };
    // Starts the X server and prepares the prefix under workDir; `why`
    // tells what failed.  A 32-bit prefix where the kernel runs 32-bit
    // programs; where it cannot (Wine's 32-bit loader does not execute),
    // a 64-bit one run by wine64, and Runs32Bit() says so.
    // With only64, the prefix is a 64-bit one whatever the kernel runs.
    Outcome Start(const std::string &workDir, std::string &why, bool only64 = false);
    bool Runs32Bit() const { return runs32_; }
    // Why the 32-bit half of Wine did not start, when it did not.
    const std::string &Why32BitFailed() const { return why32_; }
    // The Wine loader for the prefix, as a command: "wine" or wine64's.
    const std::string &Wine() const { return wine_; }
    // The Windows directory of the prefix, as a Linux path.
    std::string WindowsDirectory() const;

    // Starts `wine exe` in `directory` (by default the executable's own)
    // and waits until its main window stands still on the screen.
    bool Launch(const std::string &exe, const std::string &directory = "");
    // The program's exit status, or -1 when it has not ended in time.
    int WaitForExit(int seconds);
    // Ends every program in the prefix (the program and what it started).
    void EndAll();
    // What Wine wrote on the program's standard error.
    std::string ProgramLog() const;

    ScreenImage Screenshot() const;
    // Sends the keys, then waits until the screen has changed and stands
    // still; false when nothing changed.
    bool Press(const std::string &keys);
    // Sends the keys and returns at once (for what never stands still, as
    // a blinking caret).
    bool Send(const std::string &keys);

private:
    bool WaitUntilStill(const ScreenImage &before, int seconds);

    // Wine's own temporary files (the Wine server's directory) go here, as
    // TMPDIR, and go with the session; ends last.
    korvo_test::TempDirectory temp_{"korvo-wine"};
    bool tempSet_ = false;
    std::optional<std::string> previousTemp_;  // TMPDIR before the session
    std::string prefix_;
    std::string log_;
    std::string wine_ = "wine";
    bool runs32_ = true;
    std::string why32_;
    korvo_test::Xvfb server_;  // ends after the program and the Wine server
    pid_t program_ = -1;
};
