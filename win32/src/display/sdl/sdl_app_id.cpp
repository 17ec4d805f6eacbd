// The app id of the program's windows on Wayland: the id of the desktop
// entry that starts it (its file's name without ".desktop"), whose Icon
// the compositor shows; the program's own name where it has none.  The
// entry is looked for where the program's icons are: beside the program
// in the build tree, in share/applications when installed.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "display/sdl/sdl_display.h"

namespace w32::sdl {
namespace {

// Whether the entry's Exec line starts the program named `program`.
bool Starts(const std::string &entry, const std::string &program) {
    std::ifstream in(entry);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 5, "Exec=") != 0) continue;
        std::string command = line.substr(5, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 5);
        return command.substr(command.find_last_of('/') + 1) == program;
    }
    return false;
}

std::string EntryIn(const std::string &folder, const std::string &program) {
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr) return std::string();
    std::string id;
    while (dirent *e = readdir(dir)) {
        const std::string name = e->d_name;
        const size_t suffix = name.size() > 8 ? name.size() - 8 : std::string::npos;
        if (suffix == std::string::npos || name.compare(suffix, 8, ".desktop") != 0) continue;
        if (Starts(folder + name, program)) {
            id = name.substr(0, suffix);
            break;
        }
    }
    closedir(dir);
    return id;
}

}  // namespace

void ChooseAppId() {
    const char *set = getenv("SDL_VIDEO_WAYLAND_WMCLASS");
    if (set != nullptr && *set != '\0') return;
    const std::string folder = ProgramFolder(), program = program_invocation_short_name;
    std::string id = EntryIn(folder + "packaging/", program);
    if (id.empty()) id = EntryIn(folder + "../share/applications/", program);
    if (id.empty()) id = program;
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 1);
}

}  // namespace w32::sdl
