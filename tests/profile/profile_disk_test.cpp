// Profile files on disk: where a bare name lives, what the first write
// creates, and that a save is atomic, locked and follows links.
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kernel/program_name.h"
#include "profile_fixture.h"

namespace {

std::vector<std::string> Entries(const std::string &dir) {
    std::vector<std::string> names;
    for (auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string WindowsDirectory() {
    char buffer[4096];
    UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(n, std::strlen(buffer));
    return buffer;
}

class ProfileLocation : public ProfileTest {
protected:
    void TearDown() override {
        w32::SetProgramName(nullptr);
        ProfileTest::TearDown();
    }
};

TEST_F(ProfileLocation, profile_bare_name_lives_in_windows_directory) {
    unsetenv("WINDIR");
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), Path("config/wkorvors"));
    EXPECT_FALSE(Exists(Path("config")));

    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", Path("home").c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), Path("home/.config/wkorvors"));

    w32::SetProgramName("other");
    EXPECT_EQ(WindowsDirectory(), Path("home/.config/other"));

    setenv("WINDIR", Path("win/").c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), Path("win"));
}

TEST_F(ProfileLocation, profile_windows_directory_reports_size_needed) {
    setenv("WINDIR", "/abc", 1);
    char buffer[5] = "xyz";
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 4), 5u);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 5), 4u);
    EXPECT_STREQ(buffer, "/abc");
}

TEST_F(ProfileLocation, profile_first_write_creates_private_directory_and_file) {
    unsetenv("WINDIR");
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "h", "KORVO.INI"));
    EXPECT_EQ(Mode(Path("config/wkorvors")), 0700u);
    EXPECT_EQ(Mode(Path("config/wkorvors/KORVO.INI")), 0600u);
    EXPECT_EQ(Load(Path("config/wkorvors/KORVO.INI")), "[Server]\nIP=h\n");
    EXPECT_EQ(Entries(Path("config/wkorvors")), std::vector<std::string>{"KORVO.INI"});
}

TEST_F(ProfileTest, profile_name_with_directory_used_as_given) {
    std::string file = Path("elsewhere.ini");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", file.c_str()));
    EXPECT_EQ(Load(file), "[S]\nk=v\n");
    EXPECT_EQ(Get("S", "k", 100, "", file.c_str()), "v");
    EXPECT_FALSE(Exists(Path("KORVO.INI")));

    std::string missingDir = Path("missing/x.ini");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", missingDir.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(Exists(Path("missing")));
}

TEST_F(ProfileTest, profile_rewrite_keeps_permissions) {
    Store(Path("KORVO.INI"), "[Server]\nIP=a\n");
    chmod(Path("KORVO.INI").c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "b", "KORVO.INI"));
    EXPECT_EQ(Mode(Path("KORVO.INI")), 0640u);
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"KORVO.INI"});
}

TEST_F(ProfileTest, profile_symbolic_link_updated_at_target) {
    std::filesystem::create_directory(Path("real"));
    Store(Path("real/target.ini"), "[Server]\nIP=a\n");
    ASSERT_EQ(symlink("real/target.ini", Path("KORVO.INI").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "b", "KORVO.INI"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("KORVO.INI")));
    EXPECT_EQ(Load(Path("real/target.ini")), "[Server]\nIP=b\n");
    EXPECT_EQ(Get("Server", "IP"), "b");
}

// Root may write anywhere, so the failing write runs in a child that has
// given up root; it reports the call's result and last error through a pipe.
TEST_F(ProfileTest, profile_failed_write_returns_false_and_keeps_old_file) {
    const std::string old = "; mine\n[Server]\nIP=old\n";
    Store(Path("KORVO.INI"), old);
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(root_.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(Path("KORVO.INI").c_str(), nobody, nobody), 0);
    }
    chmod(root_.c_str(), 0500);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(2);
        DWORD result[2];
        result[0] = DWORD(WritePrivateProfileStringA("Server", "IP", "new", "KORVO.INI"));
        result[1] = GetLastError();
        _exit(write(pipeFds[1], result, sizeof result) == sizeof result ? 0 : 3);
    }
    close(pipeFds[1]);
    DWORD result[2] = {99, 99};
    ASSERT_EQ(read(pipeFds[0], result, sizeof result), ssize_t(sizeof result));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(result[0], DWORD(FALSE));
    EXPECT_EQ(result[1], DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Load(Path("KORVO.INI")), old);
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"KORVO.INI"});
}

// Two processes save 1,000 times each at once, each its own key, while this
// one reads the file.  Every snapshot must be whole, and no save may be lost.
TEST_F(ProfileTest, profile_concurrent_saves_never_mix_or_lose) {
    const std::string head = "[Other]\nkeep=1\n[Server]\n";
    Store(Path("KORVO.INI"), head);
    const int saves = 1000;
    auto saver = [&](const char *key) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < saves; ++i) {
                std::string value = std::string(key) + "-" + std::to_string(i);
                if (!WritePrivateProfileStringA("Server", key, value.c_str(), "KORVO.INI")) _exit(1);
            }
            _exit(0);
        }
        return pid;
    };
    pid_t a = saver("A");
    pid_t b = saver("B");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);

    int torn = 0;
    int snapshots = 0;
    int statusA = -1, statusB = -1;
    bool doneA = false, doneB = false;
    while (!doneA || !doneB) {
        doneA = doneA || waitpid(a, &statusA, WNOHANG) == a;
        doneB = doneB || waitpid(b, &statusB, WNOHANG) == b;
        std::string bytes = Load(Path("KORVO.INI"));
        bool whole = bytes.compare(0, head.size(), head) == 0 && bytes.back() == '\n';
        for (size_t pos = head.size(); whole && pos < bytes.size();) {
            size_t end = bytes.find('\n', pos);
            std::string line = bytes.substr(pos, end - pos);
            whole = line.size() >= 4 && (line.compare(0, 4, "A=A-") == 0 || line.compare(0, 4, "B=B-") == 0);
            pos = end + 1;
        }
        if (!whole) ++torn;
        ++snapshots;
    }
    EXPECT_EQ(torn, 0) << "of " << snapshots << " snapshots";
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
    std::string final = Load(Path("KORVO.INI"));
    EXPECT_TRUE(final == head + "A=A-999\nB=B-999\n" || final == head + "B=B-999\nA=A-999\n") << final;
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"KORVO.INI"});
}

}  // namespace
