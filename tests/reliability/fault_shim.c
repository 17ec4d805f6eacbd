/*
 * fault_shim.c - an LD_PRELOAD library that makes chosen system calls fail
 * on chosen files, so that tests can see what a full disk, a failing flush
 * or a failing rename does to a process, without root.  It can also swap a
 * file just before it is opened, as another process may between a check
 * of the path and the open.
 *
 *   FAULT_CALL   write, fsync, rename or open
 *   FAULT_ERRNO  the error number the call fails with (e.g. 28 for ENOSPC)
 *   FAULT_PATH   only files whose path contains this text are hit
 *                (for rename: the new name)
 *   FAULT_AFTER  let this many matching calls succeed first (default 0)
 *
 *   FAULT_SWAP   for open: the file renamed over the first matching file
 *                just before that file is opened (a FIFO, say); the open
 *                itself then goes ahead
 *
 * A failing write of a full disk writes part of its bytes first, as a
 * real one may.  Without FAULT_CALL the shim changes nothing.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int Wanted(const char *call)
{
    const char *wanted = getenv("FAULT_CALL");
    return wanted != NULL && strcmp(wanted, call) == 0;
}

static int PathMatches(const char *path)
{
    const char *part = getenv("FAULT_PATH");
    return part == NULL || strstr(path, part) != NULL;
}

static int FdMatches(int fd)
{
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return 0;
    path[n] = '\0';
    return PathMatches(path);
}

/* Whether this matching call fails; counts the ones let through. */
static int Strike(void)
{
    static int passed = 0;
    const char *after = getenv("FAULT_AFTER");
    if (after != NULL && passed < atoi(after)) {
        ++passed;
        return 0;
    }
    errno = atoi(getenv("FAULT_ERRNO") != NULL ? getenv("FAULT_ERRNO") : "5");
    return 1;
}

ssize_t write(int fd, const void *data, size_t size)
{
    static ssize_t (*real)(int, const void *, size_t);
    if (real == NULL) real = (ssize_t (*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    if (Wanted("write") && FdMatches(fd)) {
        int error;
        if (Strike()) {
            error = errno;
            if (error == ENOSPC && size > 1) {
                ssize_t part = real(fd, data, size / 2);
                if (part > 0) return part;
            }
            errno = error;
            return -1;
        }
    }
    return real(fd, data, size);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (Wanted("fsync") && FdMatches(fd) && Strike()) return -1;
    return real(fd);
}

int rename(const char *from, const char *to)
{
    static int (*real)(const char *, const char *);
    if (real == NULL) real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    if (Wanted("rename") && PathMatches(to) && Strike()) return -1;
    return real(from, to);
}

/* The first matching open finds FAULT_SWAP in the file's place; later ones
 * find FAULT_SWAP gone, and the rename fails harmlessly. */
static void SwapBeforeOpen(const char *path)
{
    static int (*renameReal)(const char *, const char *);
    if (renameReal == NULL) renameReal = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    const char *swap = getenv("FAULT_SWAP");
    if (Wanted("open") && swap != NULL && PathMatches(path)) renameReal(swap, path);
}

static int OpenThrough(const char *name, const char *path, int flags, va_list more)
{
    int (*real)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, name);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(more, int) : 0;
    SwapBeforeOpen(path);
    return real(path, flags, mode);
}

int open(const char *path, int flags, ...)
{
    va_list more;
    va_start(more, flags);
    int fd = OpenThrough("open", path, flags, more);
    va_end(more);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    va_list more;
    va_start(more, flags);
    int fd = OpenThrough("open64", path, flags, more);
    va_end(more);
    return fd;
}
