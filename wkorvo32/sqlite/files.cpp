// Opening the files of a server directory.  Any program may put anything
// there, and swap it at any moment: a FIFO (or a link to one) where a
// database, its journal or its WAL is expected would block an open or a
// read for good.  So every open, ours and SQLite's, neither blocks nor
// follows a final link, and the descriptor is checked once it is open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "sqlite/engine.h"

namespace korvo::sqlite {

namespace {

const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

#ifdef _WIN32
// Windows keeps no FIFOs in folders.  The header is compared as bytes, so
// the file opens in binary mode.
int OpenToCheck(const char *path) { return open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
#else
int OpenToCheck(const char *path) { return open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); }

// SQLite's own opens, through the system-call table of its unix VFS.  It
// asks for O_NOFOLLOW itself; only plain files (and the directories it
// syncs) are let through, in blocking mode as SQLite expects.
int GuardedOpen(const char *path, int flags, int mode) {
    int fd = open(path, flags | O_NONBLOCK, static_cast<mode_t>(mode));
    if (fd < 0) return fd;
    struct stat info;
    if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
#endif

}  // namespace

FileKind CheckDatabaseFile(const std::string &path) {
    int fd = OpenToCheck(path.c_str());
    if (fd < 0) return FileKind::kNoFile;
    struct stat info;
    FileKind kind = FileKind::kNoFile;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char header[sizeof kHeader];
        ssize_t got = read(fd, header, sizeof header);
        bool sqlite = got == static_cast<ssize_t>(sizeof header) && std::memcmp(header, kHeader, sizeof header) == 0;
        kind = sqlite ? FileKind::kSqlite : FileKind::kNotSqlite;
    }
    close(fd);
    return kind;
}

void GuardSqliteOpens() {
#ifndef _WIN32
    static std::once_flag guarded;
    std::call_once(guarded, [] {
        sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
        if (vfs == nullptr || vfs->iVersion < 3 ||
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(GuardedOpen)) != SQLITE_OK)
            Fail("cannot guard SQLite's file opens");
    });
#endif
}

}  // namespace korvo::sqlite
