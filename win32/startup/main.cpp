// The process entry point of a Win32 program on this layer: records the
// start-up information, loads W32_SCRIPT when given, and calls WinMain.
// Started with no desktop to show its windows on and nothing else asked
// for, it says how to run headless and ends instead of waiting unseen;
// --help and --version, which a program answers on its standard output
// without a window, need no desktop.
#include <windows.h>

#include <stdio.h>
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

bool IsSet(const char *name) {
    const char *v = getenv(name);
    return v != nullptr && *v != '\0';
}

// Without a desktop the layer would fall back to the headless display,
// where no one can see or answer the windows: only a display or a script
// that was asked for makes such a run useful.
bool NothingToShowOn() {
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("W32_BACKEND") && !IsSet("W32_SCRIPT");
}

bool AsksForText(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "--version") == 0) return true;
    return false;
}

const char *BaseName(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace

int main(int argc, char **argv) {
    if (NothingToShowOn() && !AsksForText(argc, argv)) {
        fprintf(stderr,
                "%s: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; to run headless, "
                "set W32_BACKEND=headless and W32_SCRIPT=FILE (the input, one action a line)\n",
                argc > 0 ? BaseName(argv[0]) : "program");
        return 1;
    }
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
