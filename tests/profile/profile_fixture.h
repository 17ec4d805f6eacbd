// A private Windows directory per test, and small helpers around the
// profile calls and the files they touch.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "program_names.h"
#include "scratch_directory.h"

// Who runs a save in SaveInChild: this process's user, or (when the tests
// run as root) the unprivileged user nobody with the given extra groups.
struct Saver {
    bool asNobody = false;
    std::vector<gid_t> groups;
};

using korvo_test::kNobody;

struct SaveResult {
    bool finished = false;  // false: the save was still waiting after 30 s
    BOOL result = FALSE;
    DWORD error = 0;
};

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        rootDirectory_ = std::make_unique<korvo_test::TempDirectory>("profile-test");
        root_ = rootDirectory_->path();
        setenv("WINDIR", root_.c_str(), 1);
    }

    void TearDown() override { rootDirectory_.reset(); }

    std::string Path(const std::string &name) const { return root_ + "/" + name; }

public:
    static void Store(const std::string &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string Load(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static bool Exists(const std::string &path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    static mode_t Mode(const std::string &path) {
        struct stat st{};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

protected:

    static std::string Get(const char *section, const char *key, DWORD size = 100, const char *fallback = "",
                           const char *file = "KORVO.INI") {
        std::string buffer(size, '\x7f');
        DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file);
        if (section != nullptr && key != nullptr) {
            EXPECT_EQ(n, std::strlen(buffer.c_str()));
        }
        return buffer.c_str();
    }

    // Writes one key in a child process, as `saver`; the child is killed if
    // the call has not returned after 30 s.
    static SaveResult SaveInChild(const Saver &saver, const char *section, const char *key, const char *value,
                                  const char *file = "KORVO.INI") {
        int fds[2];
        if (pipe(fds) != 0) return {};
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            if (saver.asNobody && (setgroups(saver.groups.size(), saver.groups.data()) != 0 || setgid(kNobody) != 0 ||
                                   setuid(kNobody) != 0))
                _exit(2);
            alarm(30);
            DWORD out[2];
            out[0] = DWORD(WritePrivateProfileStringA(section, key, value, file));
            out[1] = GetLastError();
            _exit(write(fds[1], out, sizeof out) == sizeof out ? 0 : 3);
        }
        close(fds[1]);
        SaveResult r;
        DWORD in[2];
        if (child > 0 && read(fds[0], in, sizeof in) == ssize_t(sizeof in)) {
            r.finished = true;
            r.result = BOOL(in[0]);
            r.error = in[1];
        }
        close(fds[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        return r;
    }

    std::unique_ptr<korvo_test::TempDirectory> rootDirectory_;
    std::string root_;
};
