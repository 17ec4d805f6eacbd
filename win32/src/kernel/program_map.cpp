// Windows command lines on this system: splitting them, and what starts in
// place of the Windows accessories.
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include "kernel/process.h"
#include "kernel/program_name.h"

#ifndef W32_DATA_FROM_PROGRAM
#define W32_DATA_FROM_PROGRAM "../share"
#endif

namespace w32 {

std::vector<std::string> SplitCommandLine(const char *line) {
    std::vector<std::string> args;
    std::string cur;
    bool inArg = false, quoted = false;
    for (const char *p = line; *p;) {
        if (!quoted && (*p == ' ' || *p == '\t')) {
            if (inArg) args.push_back(cur);
            cur.clear();
            inArg = false;
            ++p;
            continue;
        }
        inArg = true;
        if (*p == '\\') {
            size_t n = 0;
            while (p[n] == '\\') ++n;
            if (p[n] == '"') {
                cur.append(n / 2, '\\');
                if (n % 2 == 1) {
                    cur += '"';
                    p += n + 1;
                } else {
                    p += n;  // the quote itself is read next
                }
            } else {
                cur.append(n, '\\');
                p += n;
            }
            continue;
        }
        if (*p == '"') {
            if (quoted && p[1] == '"') {
                cur += '"';
                p += 2;
                continue;
            }
            quoted = !quoted;
            ++p;
            continue;
        }
        cur += *p++;
    }
    if (inArg) args.push_back(cur);
    return args;
}

namespace {

bool IsAccessory(const std::string &program) {
    std::string name = program;
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
    return strcasecmp(name.c_str(), "write") == 0 || strcasecmp(name.c_str(), "notepad") == 0;
}

std::string ProgramDirectory() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string path(self, size_t(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

// A program names its own files without a directory ("readme.wri"), and
// on Windows its working directory holds them.  Started from anywhere, as
// programs here are, a name not found there is looked for beside the
// program and then in its data folder (share/<program>/ of an installed
// tree, found from the program's own place so that the tree may move).
//
// A Windows program also names its files by its own folder (from
// GetModuleFileNameA); in an installed tree such a file lives in the data
// folder instead, and is taken from there when it is not beside the program.
std::string FindProgramFile(const std::string &name) {
    if (name.empty() || name[0] == '-') return name;
    std::string dir = ProgramDirectory();
    bool besideProgram = !dir.empty() && name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0 &&
                         name.find('/', dir.size()) == std::string::npos;
    if (besideProgram) {
        if (access(name.c_str(), F_OK) == 0) return name;
        char found[PATH_MAX];
        std::string data = dir + W32_DATA_FROM_PROGRAM "/" + ProgramName() + "/" + name.substr(dir.size());
        return realpath(data.c_str(), found) != nullptr ? std::string(found) : name;
    }
    if (name.find_first_of("/\\") != std::string::npos) return name;
    if (access(name.c_str(), F_OK) == 0) return name;
    if (dir.empty()) return name;
    for (const std::string &place : {dir, dir + W32_DATA_FROM_PROGRAM "/" + ProgramName() + "/"}) {
        char found[PATH_MAX];
        if (realpath((place + name).c_str(), found) != nullptr) return found;
    }
    return name;
}

}  // namespace

bool IsAccessoryCommand(const std::vector<std::string> &args) { return !args.empty() && IsAccessory(args[0]); }

std::vector<std::string> MapCommand(const std::vector<std::string> &args) {
    if (!IsAccessoryCommand(args)) return args;
    std::vector<std::string> mapped = args;
    for (size_t i = 1; i < mapped.size(); ++i) mapped[i] = FindProgramFile(mapped[i]);
    const char *opener = getenv("W32_WRITE");
    mapped[0] = (opener != nullptr && *opener != '\0') ? opener : "xdg-open";
    return mapped;
}

}  // namespace w32
