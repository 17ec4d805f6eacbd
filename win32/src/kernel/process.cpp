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

}  // namespace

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
    args = MapCommand(args);
    int report[2];
    // Both ends close on exec, so a successful start ends the pipe with nothing written, while a
    // failed one sends its errno.
    if (pipe2(report, O_CLOEXEC) != 0) return 0;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return 0;
    }
    if (child == 0) {
        // The intermediate child leaves at once, so the started program is
        // never our zombie; the grandchild reports a failed exec.
        close(report[0]);
        if (fork() != 0) _exit(0);
        setsid();
        std::vector<char *> argv;
        for (auto &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        int err = errno;
        if (write(report[1], &err, sizeof err) < 0) {
        }
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent's own write end must go first, or the read below would never see the end of the
    // pipe.
    close(report[1]);
    waitpid(child, nullptr, 0);
    int err = 0;
    ssize_t n = read(report[0], &err, sizeof err);
    close(report[0]);
    if (n == sizeof err) return err == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    // WinExec reports success with a value above 31.
    return 33;
}

}
