/*
 * Works out the directory that stands in for the Windows directory and hands it out through
 * GetWindowsDirectoryA. The environment is read again on each call, and the stored program name
 * supplies the last path component unless WINDIR decides the path. A later SetProgramName
 * therefore changes later results.
 */
#include "kernel/windows_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "kernel/utf8.h"
#include "kernel/program_name.h"
#include "w32/kernel.h"

namespace w32 {
namespace {

constexpr const char *kDefaultProgramName = "wkorvors";

// A static inside the function is built on first use, so the name is ready even for callers that
// run during static initialisation.
std::string &StoredProgramName() {
    static std::string name = kDefaultProgramName;
    return name;
}

std::string HomeDirectory() {
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    // The strings of entry point into scratch, so it must outlive the copy made on return.
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return "/";
}

// A lone "/" is kept, so the root doesn't become an empty path.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

void SetProgramName(const char *name) {
    StoredProgramName() = (name != nullptr && name[0] != '\0') ? name : kDefaultProgramName;
}

const std::string &ProgramName() { return StoredProgramName(); }

std::string WindowsDirectory() {
    const char *windir = std::getenv("WINDIR");
    if (windir != nullptr && windir[0] != '\0') return WithoutTrailingSlash(windir);
    // A relative XDG_CONFIG_HOME is invalid and is to be ignored.
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return WithoutTrailingSlash(config) + "/" + ProgramName();
    std::string home = WithoutTrailingSlash(HomeDirectory());
    // Avoids a path that starts with "//" when the home is the root.
    if (home == "/") home.clear();
    return home + "/.config/" + ProgramName();
}

}  // namespace w32

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    try {
        std::string dir = w32::WindowsDirectory();
        // Too small a buffer yields the size needed with the terminator, success the length
        // without it: for "/w", size 2 returns 3 and size 3 returns 2.
        if (buffer == nullptr || dir.size() + 1 > size) return static_cast<UINT>(dir.size() + 1);
        w32::CopyTextToBuffer(dir.data(), dir.size(), buffer, size);
        return static_cast<UINT>(dir.size());
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}
