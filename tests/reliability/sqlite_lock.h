// A write lock on a SQLite file, held by another process (the sqlite3
// shell) as a user's other program would hold it.  Within one process
// SQLite does not block a read of a file that another connection of the
// same process has locked, so the lock comes from a second process.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace reliability {

class SqliteWriteLock {
public:
    explicit SqliteWriteLock(const std::string &path) {
        holder_ = popen(("sqlite3 '" + path + "'").c_str(), "w");
        if (holder_ == nullptr) return;
        // Its wait for the lock outlasts our reader's brief ones.
        std::fputs(".timeout 10000\nBEGIN EXCLUSIVE;\n", holder_);
        std::fflush(holder_);
        // The lock is there once a reader of our own is refused.
        sqlite3 *reader = nullptr;
        sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
        for (int tries = 0; tries < 5000 && !held_; ++tries) {
            held_ = sqlite3_exec(reader, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK;
            if (!held_) usleep(2000);
        }
        sqlite3_close(reader);
    }
    // Ending the shell rolls its transaction back and frees the file.
    ~SqliteWriteLock() {
        if (holder_ != nullptr) pclose(holder_);
    }
    SqliteWriteLock(const SqliteWriteLock &) = delete;
    SqliteWriteLock &operator=(const SqliteWriteLock &) = delete;

    bool held() const { return held_; }

private:
    FILE *holder_ = nullptr;
    bool held_ = false;
};

}  // namespace reliability
