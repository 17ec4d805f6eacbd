// The process: its module handle, start-up information, command line,
// exit, and starting other programs with WinExec.
#include <windows.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kernel/process.h"

namespace w32 {
namespace {
struct ProcessInfo {
    std::string commandLine;
    int showCommand = SW_SHOWDEFAULT;
    // Decides whether GetStartupInfoA passes showCommand on; when false, the program sees dwFlags
    // as 0.
    bool showFromEnvironment = false;
};
ProcessInfo &Info() {
    static ProcessInfo info;
    return info;
}

DocumentViewer &Viewer() {
    static DocumentViewer viewer = nullptr;
    return viewer;
}

// What the started program's side reports through WinExec's pipe: the
// exec's errno, or an accessory opener's exit status.
struct Outcome {
    enum Kind : int { None, ExecFailed, Exited } kind;
    int value;
};

// How long WinExec waits for an accessory's opener to say whether it could
// show the file.  xdg-open answers in well under this when no program
// handles the type; one still running after it is showing the file.
constexpr int kOpenerVerdictMs = 1500;

// Runs in the first child of WinExec and never returns.  The child leaves
// soon, so the started program is never our zombie; the grandchild reports
// a failed exec.  For an accessory the child first waits a little for the
// opener's exit status and reports it.
[[noreturn]] void StartDetached(std::vector<std::string> &args, int report, bool accessory) {
    pid_t program = fork();
    if (program == 0) {
        setsid();
        std::vector<char *> argv;
        for (auto &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        Outcome failed{Outcome::ExecFailed, errno};
        if (write(report, &failed, sizeof failed) < 0) {
        }
        _exit(127);
    }
    if (program < 0 || !accessory) _exit(0);
    for (int waited = 0; waited < kOpenerVerdictMs; waited += 10) {
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program) {
            Outcome exited{Outcome::Exited, WIFEXITED(status) ? WEXITSTATUS(status) : 128};
            if (write(report, &exited, sizeof exited) < 0) {
            }
            _exit(0);
        }
        usleep(10000);
    }
    _exit(0);
}

}  // namespace

void SetDocumentViewer(DocumentViewer viewer) { Viewer() = viewer; }

void SetProcessStartup(const std::string &commandLine, int showCommand, bool fromEnvironment) {
    Info().commandLine = commandLine;
    Info().showCommand = showCommand;
    Info().showFromEnvironment = fromEnvironment;
}

}  // namespace w32

using namespace w32;

extern "C" {

// Only null, which stands for the program itself, gives a handle; a name fails whatever it is.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) return reinterpret_cast<HMODULE>(0x400000);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    (void)module;
    if (buffer == nullptr || size == 0) return 0;
    // readlink adds no NUL, so one byte is held back for it; a longer path is cut to size - 1
    // bytes.
    ssize_t n = readlink("/proc/self/exe", buffer, size - 1);
    if (n < 0) n = 0;
    buffer[n] = '\0';
    return DWORD(n);
}

void WINAPI GetStartupInfoA(LPSTARTUPINFOA info) {
    if (info == nullptr) return;
    memset(info, 0, sizeof *info);
    info->cb = sizeof *info;
    if (Info().showFromEnvironment) {
        info->dwFlags = STARTF_USESHOWWINDOW;
        info->wShowWindow = WORD(Info().showCommand);
    }
}

// The pointer reaches into the stored string, so a later SetProcessStartup can invalidate it.
LPSTR WINAPI GetCommandLineA(void) { return Info().commandLine.data(); }

void WINAPI ExitProcess(UINT exitCode) { exit(int(exitCode)); }

UINT WINAPI WinExec(LPCSTR commandLine, UINT showCommand) {
    (void)showCommand;
    if (commandLine == nullptr) return 0;
    std::vector<std::string> args = SplitCommandLine(commandLine);
    if (args.empty()) return ERROR_FILE_NOT_FOUND;
    bool accessory = IsAccessoryCommand(args);
    args = MapCommand(args);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return 0;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return 0;
    }
    if (child == 0) {
        close(report[0]);
        StartDetached(args, report[1], accessory);
    }
    close(report[1]);
    waitpid(child, nullptr, 0);
    Outcome outcome{};
    ssize_t n = read(report[0], &outcome, sizeof outcome);
    close(report[0]);
    bool execFailed = n == sizeof outcome && outcome.kind == Outcome::ExecFailed;
    bool openerFailed = n == sizeof outcome && outcome.kind == Outcome::Exited && outcome.value != 0;
    // An accessory's file is shown by our own viewer when the desktop's
    // opener is missing or could not show it.
    if (accessory && (execFailed || openerFailed) && args.size() > 1 && Viewer() != nullptr && Viewer()(args[1]))
        return 33;
    if (execFailed) return outcome.value == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    return 33;
}

}
