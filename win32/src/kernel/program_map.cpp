// Windows command lines on this system: splitting them, and what starts in
// place of the Windows accessories.
#include <stdlib.h>
#include <strings.h>

#include "kernel/process.h"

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

}  // namespace

std::vector<std::string> MapCommand(const std::vector<std::string> &args) {
    if (args.empty() || !IsAccessory(args[0])) return args;
    std::vector<std::string> mapped = args;
    const char *opener = getenv("W32_WRITE");
    mapped[0] = (opener != nullptr && *opener != '\0') ? opener : "xdg-open";
    return mapped;
}

}  // namespace w32
