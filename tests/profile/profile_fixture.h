// A private Windows directory per test, and small helpers around the
// profile calls and the files they touch.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/profile-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        setenv("WINDIR", root_.c_str(), 1);
    }

    void TearDown() override {
        std::error_code ignored;
        for (auto &entry : std::filesystem::recursive_directory_iterator(root_, ignored))
            if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0700);
        std::filesystem::remove_all(root_, ignored);
    }

    std::string Path(const std::string &name) const { return root_ + "/" + name; }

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

    static std::string Get(const char *section, const char *key, DWORD size = 100, const char *fallback = "",
                           const char *file = "KORVO.INI") {
        std::string buffer(size, '\x7f');
        DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file);
        if (section != nullptr && key != nullptr) {
            EXPECT_EQ(n, std::strlen(buffer.c_str()));
        }
        return buffer.c_str();
    }

    std::string root_;
};
