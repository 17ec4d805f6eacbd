// What a process holds: resident memory, open descriptors, and the client
// library's next connection handle (the lowest free one, so it grows
// when connections are left open).
#pragma once

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "wkorvo32.h"

namespace reliability {

struct Figures {
    long rssKb = 0;
    int fds = 0;
    int nextHandle = 0;
};

inline long ResidentKb() {
    FILE *status = std::fopen("/proc/self/status", "r");
    long kb = 0;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    if (status != nullptr) std::fclose(status);
    return kb;
}

inline int OpenDescriptors() {
    DIR *dir = opendir("/proc/self/fd");
    int n = 0;
    while (dir != nullptr && readdir(dir) != nullptr) ++n;
    if (dir != nullptr) closedir(dir);
    return n - 3;  // ".", ".." and the directory's own descriptor
}

// `server` must accept a connection; the probe's is closed again.
inline Figures Measure(const std::string &server) {
    Figures f;
    f.nextHandle = ConnectServer(server.c_str());
    if (f.nextHandle >= 0) CloseServer(f.nextHandle);
    f.rssKb = ResidentKb();
    f.fds = OpenDescriptors();
    return f;
}

}  // namespace reliability
