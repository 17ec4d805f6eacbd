// Sections: errors, paths and links, reading, the locked rewrite.
#include "kernel/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kernel/windows_directory.h"
#include "w32/kernel.h"

namespace w32::profile {
namespace {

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
// target, which may itself not exist yet.
bool FollowLinks(const std::string &path, std::string *target, DWORD *error) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                *error = ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
                return false;
            }
            *target = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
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

bool ReadAll(int fd, std::string *bytes, DWORD *error) {
    bytes->clear();
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = ErrorFromErrno(errno, ERROR_READ_FAULT);
            return false;
        }
        if (n == 0) return true;
        bytes->append(chunk, static_cast<size_t>(n));
    }
}

// Opens for reading without ever blocking: a FIFO or device in the file's
// place is refused rather than waited on.
int OpenRegularFile(const std::string &path, DWORD *error) {
    Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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

// Writes `bytes` to a new file beside `target` and renames it into place,
// with the permissions and owner of `old`.
bool ReplaceFile(const std::string &target, const struct stat &old, const std::string &bytes, DWORD *error) {
    std::string dir = DirectoryOf(target);
    std::string name = dir + "/." + BaseOf(target) + ".XXXXXX";
    std::vector<char> temp(name.begin(), name.end());
    temp.push_back('\0');
    Fd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        return false;
    }
    bool ok = fchmod(fd.get(), old.st_mode & 07777) == 0;
    if (!ok) *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
    if (ok && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        // Only a privileged writer can keep another owner; the content matters more.
        if (fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
        }
    }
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

// Removes the temporary files of saves that were killed before their
// rename.  Called with the target's lock held: every save writes its
// temporary file under that lock, so none of them is in use.
void RemoveStaleTemporaries(const std::string &target) {
    std::string prefix = "." + BaseOf(target) + ".";
    DIR *dir = opendir(DirectoryOf(target).c_str());
    if (dir == nullptr) return;
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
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
    if (!FollowLinks(location.path, &target, error)) return false;

    // Lock the file itself.  A save replaces the file, so a lock won on a
    // file that has meanwhile been replaced is let go and taken again.
    Fd fd;
    bool created = false;
    struct stat held;
    for (;;) {
        created = false;
        fd.Reset(open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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
        int locked;
        while ((locked = flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0 || fstat(fd.get(), &held) != 0) {
            *error = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
            if (created) unlink(target.c_str());
            return false;
        }
        struct stat now;
        if (stat(target.c_str(), &now) == 0 && SameFile(held, now)) break;
    }
    if (!S_ISREG(held.st_mode)) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }

    std::string bytes;
    if (!ReadAll(fd.get(), &bytes, error)) return false;
    Document doc = Parse(bytes);
    bool ok = true;
    if (edit(doc)) {
        RemoveStaleTemporaries(target);
        ok = ReplaceFile(target, held, Serialize(doc), error);
    }
    // A placeholder made for this save goes again if the save failed.
    if (!ok && created) unlink(target.c_str());
    return ok;
}

}  // namespace w32::profile
