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
        // The page size (bytes 16 and 17), then the file format's write and
        // read versions: 2 for WAL.
        unsigned char next[4];
        if (sqlite && read(fd, next, 4) == 4 && next[2] == 2 && next[3] == 2) kind = FileKind::kSqliteWal;
    }
    close(fd);
    return kind;
}

namespace {

bool Exists(const std::string &path) {
    struct stat info;
#ifdef _WIN32
    return stat(path.c_str(), &info) == 0;
#else
    return lstat(path.c_str(), &info) == 0;
#endif
}

}  // namespace

bool ViewAsImmutable(const std::string &directory, const std::string &path) {
    bool wal = Exists(path + "-wal"), shm = Exists(path + "-shm");
    if (!wal && !shm) return true;
    return !shm && access(directory.c_str(), W_OK) != 0;
}

std::string ImmutableUri(const std::string &path) {
    std::string uri = "file:";
    const char *hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += char(c);
        }
    }
    return uri + "?immutable=1";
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
