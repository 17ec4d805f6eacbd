// Sections: errors, paths and links, reading, the locked rewrite.
#include "kernel/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kernel/windows_directory.h"
#include "w32/kernel.h"

namespace w32::profile {
namespace {

// A profile file is a few lines; anything larger is not read at all, so a
// huge or sparse file costs neither time nor memory.
constexpr off_t kLargestFile = 4 << 20;

// How long a save waits for another process's lock on the file.
constexpr int kLockWaitMs = 5000;

// Temporary files are named <dir>/.<name><kTemporaryMark><6 characters>.
constexpr char kTemporaryMark[] = ".~profile-save-";
constexpr size_t kTemporaryRandom = 6;

// ---- Errors ---------------------------------------------------------------

DWORD ErrorFromErrno(int e, DWORD fallback) {
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ELOOP:
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    default: return fallback;
    }
}

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { Reset(); }
    int get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// ---- Paths and links ------------------------------------------------------

std::string DirectoryOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path a write must replace: a symbolic link is followed to its
// target, which may itself not exist yet.  `throughLink` tells whether
// there was a link.  Only the user's own links are followed: another
// user who may write the folder could plant one to make the save create
// or change a file of their choosing.  A link of the user's own to no
// file yet is followed only into a folder of the user's own, where the
// new file is made.
bool FollowLinks(const std::string &path, std::string *target, bool *throughLink, DWORD *error) {
    std::string current = path;
    *throughLink = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                *error = ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
                return false;
            }
            struct stat folder;
            if (*throughLink &&
                (stat(DirectoryOf(current).c_str(), &folder) != 0 || folder.st_uid != geteuid())) {
                *error = ERROR_ACCESS_DENIED;
                return false;
            }
            *target = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
        }
        if (st.st_uid != geteuid()) {
            *error = ERROR_ACCESS_DENIED;
            return false;
        }
        std::vector<char> link(4096);
        ssize_t n;
        while ((n = readlink(current.c_str(), link.data(), link.size())) == static_cast<ssize_t>(link.size()))
            link.resize(link.size() * 2);
        if (n < 0) {
            *error = ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
            return false;
        }
        std::string next(link.data(), static_cast<size_t>(n));
        current = next.front() == '/' ? next : DirectoryOf(current) + "/" + next;
        *throughLink = true;
    }
    *error = ERROR_INVALID_NAME;
    return false;
}

// Makes the directory and any missing parents, each private to the user.
bool MakeDirectories(const std::string &dir, DWORD *error) {
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// ---- Reading --------------------------------------------------------------

// The whole file, unless it is larger than kLargestFile: then nothing.
bool ReadAll(int fd, std::string *bytes, DWORD *error) {
    bytes->clear();
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > kLargestFile) {
        *error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = ErrorFromErrno(errno, ERROR_READ_FAULT);
            return false;
        }
        if (n == 0) return true;
        // The file may grow while it is read.
        if (bytes->size() + static_cast<size_t>(n) > static_cast<size_t>(kLargestFile)) {
            bytes->clear();
            *error = ERROR_FILE_TOO_LARGE;
            return false;
        }
        bytes->append(chunk, static_cast<size_t>(n));
    }
}

// Opens for reading without ever blocking: a FIFO or device in the file's
// place is refused rather than waited on.
int OpenRegularFile(const std::string &path, DWORD *error) {
    Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        return -1;
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = ERROR_ACCESS_DENIED;
        return -1;
    }
    return fd.Release();
}

// ---- The locked rewrite ---------------------------------------------------

bool WriteAll(int fd, const std::string &bytes, DWORD *error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Gives the temporary file what the user may keep of the old file: its
// group, its mode and its extended attributes (ACLs, security labels).
// What cannot be kept never lets more people read the new file: a group
// that is not kept takes the group's permissions with it, and so does an
// access list that cannot be copied.
bool KeepAttributes(int oldFd, const struct stat &old, int fd, DWORD *error) {
    mode_t mode = old.st_mode & 07777;
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        // Only a privileged writer can keep another owner; a member of the group can keep the group.
        uid_t owner = geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1);
        if (fchown(fd, owner, old.st_gid) != 0) {
            struct stat now;
            if (fstat(fd, &now) != 0 || now.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(070);
        }
    }
    if (fchmod(fd, mode) != 0) {
        *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        return false;
    }
    ssize_t size = flistxattr(oldFd, nullptr, 0);
    if (size <= 0) return true;
    std::vector<char> names(static_cast<size_t>(size));
    size = flistxattr(oldFd, names.data(), names.size());
    if (size <= 0) return true;
    bool accessListLost = false;
    for (size_t pos = 0; pos < static_cast<size_t>(size); pos += std::strlen(names.data() + pos) + 1) {
        const char *name = names.data() + pos;
        ssize_t length = fgetxattr(oldFd, name, nullptr, 0);
        std::vector<char> value(length > 0 ? static_cast<size_t>(length) : 0);
        if (length > 0) length = fgetxattr(oldFd, name, value.data(), value.size());
        bool kept = length >= 0 && fsetxattr(fd, name, value.data(), static_cast<size_t>(length), 0) == 0;
        if (!kept && std::strcmp(name, "system.posix_acl_access") == 0) accessListLost = true;
    }
    if (accessListLost && fchmod(fd, mode & ~static_cast<mode_t>(070)) != 0) {
        *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Writes `bytes` to a new file beside `target` and renames it into place,
// with what KeepAttributes keeps of the old file, open as `oldFd`.
bool ReplaceFile(const std::string &target, int oldFd, const struct stat &old, const std::string &bytes,
                 DWORD *error) {
    std::string dir = DirectoryOf(target);
    std::string name = dir + "/." + BaseOf(target) + kTemporaryMark + std::string(kTemporaryRandom, 'X');
    std::vector<char> temp(name.begin(), name.end());
    temp.push_back('\0');
    Fd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        return false;
    }
    bool ok = KeepAttributes(oldFd, old, fd.get(), error);
    ok = ok && WriteAll(fd.get(), bytes, error);
    if (ok && fsync(fd.get()) != 0) {
        *error = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
        ok = false;
    }
    if (ok && close(fd.Release()) != 0) {
        *error = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
        ok = false;
    }
    if (ok && rename(temp.data(), target.c_str()) != 0) {
        *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        ok = false;
    }
    if (!ok) {
        unlink(temp.data());
        return false;
    }
    Fd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) fsync(dirFd.get());
    return true;
}

bool SameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` is one ReplaceFile made for `target`: the mark, then the
// six letters or digits that mkostemp chose.
bool IsTemporaryName(const std::string &name, const std::string &target) {
    std::string prefix = "." + BaseOf(target) + kTemporaryMark;
    if (name.size() != prefix.size() + kTemporaryRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the temporary files of saves that were killed before their
// rename: the saver's own regular files with a temporary's name, nothing
// else.  Called with the target's lock held: every save writes its
// temporary file under that lock, so none of them is in use.
void RemoveStaleTemporaries(const std::string &target) {
    DIR *dir = opendir(DirectoryOf(target).c_str());
    if (dir == nullptr) return;
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!IsTemporaryName(name, target)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid() && st.st_nlink == 1)
            unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

// Takes an exclusive lock, waiting at most kLockWaitMs in all (`waitedMs`
// counts across calls) for another process to let go.
bool LockWithin(int fd, int *waitedMs, DWORD *error) {
    int pauseMs = 1;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
            return false;
        }
        if (*waitedMs >= kLockWaitMs) {
            *error = ERROR_SHARING_VIOLATION;
            return false;
        }
        struct timespec pause = {0, pauseMs * 1000000L};
        nanosleep(&pause, nullptr);
        *waitedMs += pauseMs;
        if (pauseMs < 50) pauseMs *= 2;
    }
}

// Whether this user may replace the file `st` describes, which the system
// already let this user open for writing.  A file that no one may write is
// read-only for everyone, root included, as a read-only file is on
// Windows; a file reached through a link must be the user's own.
bool MayReplace(const struct stat &st, bool throughLink, DWORD *error) {
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || (throughLink && st.st_uid != geteuid())) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

}  // namespace

bool Locate(const char *fileName, Location *location) {
    if (fileName == nullptr || fileName[0] == '\0') return false;
    if (std::strchr(fileName, '/') != nullptr) {
        location->path = fileName;
        location->inWindowsDirectory = false;
    } else {
        location->path = WindowsDirectory() + "/" + fileName;
        location->inWindowsDirectory = true;
    }
    return true;
}

bool ReadProfileBytes(const std::string &path, std::string *bytes, DWORD *error) {
    Fd fd(OpenRegularFile(path, error));
    return fd.get() >= 0 && ReadAll(fd.get(), bytes, error);
}

bool UpdateProfile(const Location &location, const std::function<bool(Document &)> &edit, DWORD *error) {
    std::string target;
    bool throughLink = false;
    if (!FollowLinks(location.path, &target, &throughLink, error)) return false;

    // Lock the file itself, opened for writing so that the system checks
    // that this user may write it.  A save replaces the file, so a lock won
    // on a file that has meanwhile been replaced is let go and taken again.
    Fd fd;
    bool created = false;
    struct stat held;
    int waitedMs = 0;
    for (;;) {
        created = false;
        fd.Reset(open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd.get() < 0) {
            if (errno != ENOENT) {
                *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
                return false;
            }
            Document empty;
            if (!edit(empty)) return true;  // nothing to remove from a file that is not there
            if (location.inWindowsDirectory && target == location.path &&
                !MakeDirectories(DirectoryOf(target), error))
                return false;
            fd.Reset(open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (fd.get() < 0) {
                if (errno == EEXIST) continue;
                *error = errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
                return false;
            }
            created = true;
        }
        if (fstat(fd.get(), &held) != 0) {
            *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
            if (created) unlink(target.c_str());
            return false;
        }
        if (!MayReplace(held, throughLink, error)) return false;
        if (!LockWithin(fd.get(), &waitedMs, error)) {
            if (created) unlink(target.c_str());
            return false;
        }
        struct stat now;
        if (fstat(fd.get(), &held) == 0 && stat(target.c_str(), &now) == 0 && SameFile(held, now)) break;
    }

    std::string bytes;
    if (!ReadAll(fd.get(), &bytes, error)) return false;
    Document doc = Parse(bytes);
    bool ok = true;
    if (edit(doc)) {
        RemoveStaleTemporaries(target);
        ok = ReplaceFile(target, fd.get(), held, Serialize(doc), error);
    }
    // A placeholder made for this save goes again if the save failed.
    if (!ok && created) unlink(target.c_str());
    return ok;
}

}  // namespace w32::profile
