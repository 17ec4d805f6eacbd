// The process entry point of a Win32 program on this layer: records the
// start-up information, loads W32_SCRIPT when given, and calls WinMain.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "automation/script.h"
#include "kernel/process.h"

namespace {

struct ShowName {
    const char *name;
    int value;
};
const ShowName kShowCommands[] = {
    {"SW_HIDE", SW_HIDE}, {"SW_SHOWNORMAL", SW_SHOWNORMAL}, {"SW_NORMAL", SW_NORMAL},
    {"SW_SHOWMINIMIZED", SW_SHOWMINIMIZED}, {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED}, {"SW_MAXIMIZE", SW_MAXIMIZE},
    {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE}, {"SW_SHOW", SW_SHOW}, {"SW_MINIMIZE", SW_MINIMIZE},
    {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE}, {"SW_SHOWNA", SW_SHOWNA}, {"SW_RESTORE", SW_RESTORE},
    {"SW_SHOWDEFAULT", SW_SHOWDEFAULT}, {"SW_FORCEMINIMIZE", SW_FORCEMINIMIZE},
};

bool ShowCommandFromEnvironment(int *out) {
    const char *v = getenv("W32_SHOW");
    if (v == nullptr || *v == '\0') return false;
    for (const ShowName &s : kShowCommands) {
        if (strcmp(s.name, v) == 0) {
            *out = s.value;
            return true;
        }
    }
    char *end = nullptr;
    long n = strtol(v, &end, 10);
    if (end != v && *end == '\0' && n >= 0 && n <= SW_MAX) {
        *out = int(n);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    // The rest of the command line after the program's own name.
    std::string rest;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) rest += ' ';
        rest += argv[i];
    }
    int show = SW_SHOWDEFAULT;
    bool fromEnvironment = ShowCommandFromEnvironment(&show);
    w32::SetProcessStartup(rest, show, fromEnvironment);
    if (const char *script = getenv("W32_SCRIPT"); script != nullptr && *script != '\0') w32::LoadScript(script);
    return WinMain(GetModuleHandleA(nullptr), nullptr, rest.data(), show);
}
