// KORVO.INI under faults: a full disk, a failing flush or rename, a file
// that is read-only or locked by another process, a saver killed at random
// moments, and files that are garbage, huge or not files.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#include <windows.h>

#include "program_process.h"

using namespace reliability;

namespace {

const char kBefore[] = "; kept\r\n[Other]\r\nkeep = 1\r\n[Server]\r\nPort=5432\r\n";
const char kSaved[] = "; kept\r\n[Other]\r\nkeep = 1\r\n[Server]\r\nPort=5432\r\nIP=newhost\r\nUsername=\r\n";

// Setup, type a server into the IP field, OK; the window tree is dumped
// with the message box (if any) up, and again after it was dismissed.
std::string SetupScript(const std::string &boxDump, const std::string &afterDump) {
    return "menu \"Database\" \"Setup...\"\nclick-control 1005\ntype \"newhost\"\nkey Return\n"
           "dump \"" + boxDump + "\"\nkey Return\ndump \"" + afterDump + "\"\nkey Escape\n"
           "menu \"Database\" \"Exit\"\n";
}

std::set<std::string> Entries(const std::string &dir) {
    std::set<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent *e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
    return names;
}

// Environment words that make the program's writes fail through the shim.
std::string Fault(const std::string &call, int error, int after = 0) {
    return "LD_PRELOAD='" FAULT_SHIM "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" FAULT_CALL=" + call +
           " FAULT_ERRNO=" + std::to_string(error) + " FAULT_PATH=KORVO.INI FAULT_AFTER=" + std::to_string(after);
}

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

const char kBoxCaption[] = "text=\"Error in Dialog\"";
const char kBoxText[] = "text=\"The settings could not be saved in KORVO.INI\"";
const char kSetupOpen[] = "text=\"Configure WINKORVO.INI\"";
const char kTypedKept[] = "class=\"EDIT\" text=\"newhost\" id=1005";

struct FaultCase {
    const char *name;
    const char *call;  // null: no fault
    int error;
    int after;         // matching calls that succeed first
    const char *after_file;
    mode_t mode = 0640;
    bool locked = false;  // another process holds a lock on the file
};

const FaultCase kFaultCases[] = {
    {"no_fault_saves_and_closes", nullptr, 0, 0, kSaved},
    {"full_disk", "write", ENOSPC, 0, kBefore},
    {"failing_flush", "fsync", EIO, 0, kBefore},
    {"failing_rename", "rename", EIO, 0, kBefore},
    {"rename_fails_after_the_first_key", "rename", EIO, 1,
     "; kept\r\n[Other]\r\nkeep = 1\r\n[Server]\r\nPort=5432\r\nIP=newhost\r\n"},
    {"read_only_file", nullptr, 0, 0, kBefore, 0444},
    {"locked_by_another_process", nullptr, 0, 0, kBefore, 0640, true},
};

class ProfileFault : public ScratchTest, public ::testing::WithParamInterface<FaultCase> {};

}  // namespace

TEST_P(ProfileFault, failed_save_is_reported_keeps_the_dialog_and_the_file_whole) {
    const FaultCase &c = GetParam();
    std::string windir = TestPath("windir");
    FreshDirectory(windir);
    std::string profile = windir + "/KORVO.INI";
    WriteFile(profile, kBefore);
    chmod(profile.c_str(), c.mode);
    std::string box = TestPath("box.txt"), after = TestPath("after.txt");
    int lockFd = -1;
    if (c.locked) {
        lockFd = open(profile.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
    }

    Outcome o = RunProgram(SetupScript(box, after), windir, c.call != nullptr ? Fault(c.call, c.error, c.after) : "");
    if (lockFd >= 0) close(lockFd);
    EXPECT_EQ(o.status, 0) << o.stderrText;
    EXPECT_EQ(ReadFile(profile), c.after_file);
    EXPECT_EQ(Entries(windir), std::set<std::string>{"KORVO.INI"}) << "a temporary file was left behind";
    struct stat st;
    ASSERT_EQ(stat(profile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);

    std::string boxTree = ReadFile(box), afterTree = ReadFile(after);
    bool failed = std::string(c.after_file) != kSaved;
    EXPECT_EQ(Has(boxTree, kBoxCaption) && Has(boxTree, kBoxText), failed) << boxTree;
    EXPECT_EQ(Has(afterTree, kSetupOpen) && Has(afterTree, kTypedKept), failed) << afterTree;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

using ProfileKill = ScratchTest;

// A saver alternating two values is killed at random moments; the file is
// always one whole version.  REL_KILLS sets the number of kills.
TEST_F(ProfileKill, killed_saves_leave_the_old_or_the_new_file_whole) {
    std::string dir = TestPath("dir");
    FreshDirectory(dir);
    std::string profile = dir + "/KORVO.INI";
    // Enough other content that a save takes a while to write.
    std::string others;
    for (int i = 0; i < 2000; ++i) others += "[Section" + std::to_string(i) + "]\nkey=some value to copy\n";
    // Each saver is killed only after its first save, so "start" never
    // comes back.
    std::string versions[3] = {others + "[Server]\nIP=start\n", others + "[Server]\nIP=" + std::string(90, 'a') + "\n",
                               others + "[Server]\nIP=" + std::string(90, 'b') + "\n"};
    WriteFile(profile, versions[0]);

    int kills = std::getenv("REL_KILLS") != nullptr ? std::atoi(std::getenv("REL_KILLS")) : 200;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < kills; ++i) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(started[1], 1);
            execl(PROFILE_SAVER, PROFILE_SAVER, profile.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(started[1]);
        char byte;
        bool saving = read(started[0], &byte, 1) == 1;
        close(started[0]);
        if (saving) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(saving && WIFSIGNALED(status)) << "the saver ended by itself with " << status;
        std::string bytes = ReadFile(profile);
        int which = -1;
        for (int v = 0; v < 3; ++v)
            if (bytes == versions[v]) which = v;
        ASSERT_GE(which, 0) << "after kill " << i << " the file is no whole version (" << bytes.size() << " bytes)";
        ++seen[which];
    }
    std::printf("kills %d: start %d, a %d, b %d; temporary files of the last killed save: %zu\n", kills, seen[0],
                seen[1], seen[2], Entries(dir).size() - 1);
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[2], 0) << "no kill ever came after a second save";
    // The next save clears what killed saves left behind.
    EXPECT_TRUE(WritePrivateProfileStringA("Server", "IP", "end", profile.c_str()));
    EXPECT_EQ(Entries(dir), std::set<std::string>{"KORVO.INI"});
}

namespace {

struct OddFileCase {
    const char *name;
    void (*make)(const std::string &profile);
    bool refused;  // the save is reported as failed and the file stays as it was
};

void MakeGarbage(const std::string &profile) {
    std::string bytes;
    std::mt19937 random(7);
    for (int i = 0; i < 65536; ++i) bytes += char(random() & 0xFF);
    WriteFile(profile, bytes);
}

void MakeHuge(const std::string &profile) {
    std::string bytes;
    bytes.reserve(52 << 20);
    std::string line = "filler=" + std::string(120, 'x') + "\n";
    bytes += "[Filler]\n";
    while (bytes.size() < (50u << 20)) bytes += line;
    bytes += "[Server]\nPort=1\n";
    WriteFile(profile, bytes);
}

void MakeDirectory(const std::string &profile) { mkdir(profile.c_str(), 0700); }

const OddFileCase kOddFiles[] = {
    {"binary_garbage", MakeGarbage, false},
    {"fifty_megabytes", MakeHuge, true},
    {"a_directory", MakeDirectory, true},
};

class OddProfile : public ScratchTest, public ::testing::WithParamInterface<OddFileCase> {};

}  // namespace

// Connect, then Setup with OK: no crash or hang; everything in the file
// before the save is still there.  A file too large to read and a
// directory stay exactly as they were, and the failed save is reported.
TEST_P(OddProfile, odd_korvo_ini_neither_crashes_nor_loses_content) {
    const OddFileCase &c = GetParam();
    std::string windir = TestPath("windir");
    FreshDirectory(windir);
    std::string profile = windir + "/KORVO.INI";
    c.make(profile);
    std::string before = ReadFile(profile);
    std::string box = TestPath("box.txt"), after = TestPath("after.txt");
    std::string script = "menu \"Database\" \"Connect...\"\nkey Escape\n" + SetupScript(box, after);

    Outcome o = RunProgram(script, windir);
    EXPECT_EQ(o.status, 0) << o.stderrText;
    std::string boxTree = ReadFile(box);
    struct stat st;
    ASSERT_EQ(stat(profile.c_str(), &st), 0);
    EXPECT_EQ(Has(boxTree, kBoxText), c.refused) << boxTree;
    if (S_ISDIR(st.st_mode)) {
        EXPECT_TRUE(Entries(profile).empty());
        return;
    }
    std::string bytes = ReadFile(profile);
    if (c.refused) {
        EXPECT_TRUE(bytes == before);
        return;
    }
    ASSERT_GE(bytes.size(), before.size());
    // The save only adds the keys (and a section) after what was there.
    EXPECT_EQ(bytes.compare(0, before.size(), before), 0);
    std::string added = bytes.substr(before.size());
    EXPECT_TRUE(Has(added, "[Server]") && Has(added, "IP=newhost")) << added;
}

INSTANTIATE_TEST_SUITE_P(Cases, OddProfile, ::testing::ValuesIn(kOddFiles),
                         [](const auto &info) { return std::string(info.param.name); });
