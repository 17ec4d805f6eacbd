// Profile files on disk: where a bare name lives, what the first write
// creates, and that a save is atomic, locked, follows only the user's own
// links and keeps what the user keeps on the file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kernel/program_name.h"
#include "profile_fixture.h"

namespace {

// Saves profile values into real files and checks the call's result and last error together with
// the files' bytes, permissions, owners and links. Entries lists a directory in sorted order, so
// one comparison reveals a leftover temporary file as well as a missing one. The table-driven
// suites prepare a file, record its FileState where nothing may change, try the save and compare
// again. Saves that need another user's identity run in a child process, because a process that
// has given up root cannot take it back. Cases that need a second user are skipped when the tests
// do not run as root.
std::vector<std::string> Entries(const std::string &dir) {
    std::vector<std::string> names;
    for (auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// On success the call returns the length without the terminating null, and this is checked on
// every use.
std::string WindowsDirectory() {
    char buffer[4096];
    UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(n, std::strlen(buffer));
    return buffer;
}

class ProfileLocation : public ProfileTest {
protected:
    // The program name outlives the fixture object, and one of these tests changes it to "other".
    // Resetting it here keeps that name out of the directories later tests expect.
    void TearDown() override {
        w32::SetProgramName(nullptr);
        ProfileTest::TearDown();
    }
};

TEST_F(ProfileLocation, profile_bare_name_lives_in_windows_directory) {
    // WINDIR wins over the other variables, as the last step shows, so it has to go before
    // XDG_CONFIG_HOME and then HOME can be seen to decide.
    unsetenv("WINDIR");
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), Path("config/wkorvors"));
    // Asking for the directory must not create it; only a write does.
    EXPECT_FALSE(Exists(Path("config")));

    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", Path("home").c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), Path("home/.config/wkorvors"));

    w32::SetProgramName("other");
    EXPECT_EQ(WindowsDirectory(), Path("home/.config/other"));

    // WINDIR is used without the program name added, and its trailing slash is dropped: "win/" is
    // reported as "win".
    setenv("WINDIR", Path("win/").c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), Path("win"));
}

TEST_F(ProfileLocation, profile_windows_directory_reports_size_needed) {
    setenv("WINDIR", "/abc", 1);
    // "/abc" has 4 characters and needs 5 bytes with its null. A size of 4 is too small, so the
    // call returns the 5 bytes needed and leaves "xyz" alone; a size of 5 fits, and the call
    // returns the length 4.
    char buffer[5] = "xyz";
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 4), 5u);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 5), 4u);
    EXPECT_STREQ(buffer, "/abc");
}

TEST_F(ProfileLocation, profile_first_write_creates_private_directory_and_file) {
    unsetenv("WINDIR");
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    // Neither config nor config/wkorvors exists yet, so this write has to make both directories
    // before it can make the file.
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
    // Clearing the last error first makes sure that the code read below was set by this call.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", missingDir.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // Missing folders are made for the Windows directory only, not for a path the caller spelled
    // out.
    EXPECT_FALSE(Exists(Path("missing")));
}

TEST_F(ProfileTest, profile_rewrite_keeps_permissions) {
    Store(Path("KORVO.INI"), "[Server]\nIP=a\n");
    // 0640 differs from the 0600 that a new file gets, so a save that replaced the file without
    // copying its permissions would show.
    chmod(Path("KORVO.INI").c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "b", "KORVO.INI"));
    EXPECT_EQ(Mode(Path("KORVO.INI")), 0640u);
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"KORVO.INI"});
}

// A link of the user's own to a file not made yet, in a folder of the
// user's own (as dotfile managers leave them): the save makes the file
// there and the link stays.
TEST_F(ProfileTest, profile_own_dangling_link_makes_its_target) {
    std::filesystem::create_directory(Path("dotfiles"));
    // The target is relative, so it counts from the folder that holds the link and not from the
    // working directory of the process.
    ASSERT_EQ(symlink("dotfiles/korvo.ini", Path("KORVO.INI").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "b", "KORVO.INI"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("KORVO.INI")));
    EXPECT_EQ(Load(Path("dotfiles/korvo.ini")), "[Server]\nIP=b\n");
}

TEST_F(ProfileTest, profile_symbolic_link_updated_at_target) {
    std::filesystem::create_directory(Path("real"));
    Store(Path("real/target.ini"), "[Server]\nIP=a\n");
    ASSERT_EQ(symlink("real/target.ini", Path("KORVO.INI").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "b", "KORVO.INI"));
    // A save that renamed its new file onto the link's name would leave a plain file here and the
    // old bytes in the target.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("KORVO.INI")));
    EXPECT_EQ(Load(Path("real/target.ini")), "[Server]\nIP=b\n");
    EXPECT_EQ(Get("Server", "IP"), "b");
}

// Root may write anywhere, so the failing write runs in a child that has
// given up root; it reports the call's result and last error through a pipe.
TEST_F(ProfileTest, profile_failed_write_returns_false_and_keeps_old_file) {
    const std::string old = "; mine\n[Server]\nIP=old\n";
    Store(Path("KORVO.INI"), old);
    const uid_t nobody = kNobody;
    if (geteuid() == 0) {
        // The child will run as this user, so it must own both the directory and the file;
        // otherwise the refusal would come from ownership and not from the directory's
        // permissions.
        ASSERT_EQ(chown(root_.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(Path("KORVO.INI").c_str(), nobody, nobody), 0);
    }
    // The owner may still write the file, but the directory takes no new entries. The save must
    // therefore fail, and must not fall back to writing over the old file in place.
    chmod(root_.c_str(), 0500);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(2);
        DWORD result[2];
        result[0] = DWORD(WritePrivateProfileStringA("Server", "IP", "new", "KORVO.INI"));
        result[1] = GetLastError();
        // _exit leaves out the exit handlers and stream buffers the child inherited from the test
        // process, which would otherwise run or be written twice.
        _exit(write(pipeFds[1], result, sizeof result) == sizeof result ? 0 : 3);
    }
    // While the parent held its own write end open, a child that died before writing would leave
    // the read below waiting for ever. Closed, the read returns 0 and the ASSERT fails.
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

// What a refused save must leave alone: the file's identity, times,
// permissions, owner and, for a small file, its bytes.
struct FileState {
    // A file replaced through a rename has another inode even when its bytes are the same, so this
    // field shows a replacement that the bytes would hide.
    ino_t inode;
    off_t size;
    struct timespec modified;
    mode_t mode;
    uid_t owner;
    gid_t group;
    std::string bytes;
    bool operator==(const FileState &o) const {
        return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && mode == o.mode && owner == o.owner && group == o.group &&
               bytes == o.bytes;
    }
};

FileState StateOf(const std::string &path) {
    struct stat st{};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    FileState state{st.st_ino, st.st_size, st.st_mtim, st.st_mode, st.st_uid, st.st_gid, ""};
    // The bytes are kept only below 1,048,576 bytes. For a larger file they stay empty in both
    // states, and the comparison rests on inode, size, times, permissions and owner.
    if (st.st_size < (1 << 20)) state.bytes = ProfileTest::Load(path);
    return state;
}

// lchown changes a symbolic link itself and not the file it points to, which the cases with
// another user's link depend on. The ASSERT returns from this function only; the caller goes on.
void GiveTo(const std::string &path, uid_t uid, gid_t gid) { ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path; }

struct RefusedSaveCase {
    const char *name;
    bool needsRoot;
    // An empty Saver keeps the test's own user. The cases with true in first place hand the
    // directory to kNobody, and the save then runs as that user with the groups listed.
    Saver saver;
    bool lockHeld;  // this process holds a lock on the file during the save
    // Makes the files in the test's directory; returns the file that must not change.
    std::string (*prepare)(const std::string &root);
    DWORD error;
};

const char kOld[] = "; mine\n[Server]\nIP=old\n";

const RefusedSaveCase kRefusedSaves[] = {
    {"read_only_file", false, {}, false,
     [](const std::string &root) {
         std::string file = root + "/KORVO.INI";
         ProfileTest::Store(file, kOld);
         // The directory stays writable, so a rename over the file would succeed. The save has to
         // respect the file's own missing write permission.
         chmod(file.c_str(), 0444);
         return file;
     },
     ERROR_ACCESS_DENIED},
    {"locked_by_another_process", false, {}, true,
     [](const std::string &root) {
         std::string file = root + "/KORVO.INI";
         ProfileTest::Store(file, kOld);
         return file;
     },
     ERROR_SHARING_VIOLATION},
    {"link_to_a_file_another_user_owns", true, {}, false,
     [](const std::string &root) {
         std::filesystem::create_directory(root + "/other");
         std::string file = root + "/other/theirs.ini";
         ProfileTest::Store(file, kOld);
         // The save runs with root's rights here, which file permissions do not stop, so the
         // refusal has to come from comparing owners.
         GiveTo(root + "/other", kNobody, kNobody);
         GiveTo(file, kNobody, kNobody);
         symlink("other/theirs.ini", (root + "/KORVO.INI").c_str());
         return file;
     },
     ERROR_ACCESS_DENIED},
    {"link_to_a_writable_file_of_another_user", true, {true, {}}, false,
     [](const std::string &root) {
         std::filesystem::create_directory(root + "/shared");
         chmod((root + "/shared").c_str(), 0777);
         std::string file = root + "/shared/theirs.ini";
         ProfileTest::Store(file, kOld);
         // Permissions allow everything in this case: the folder is 0777, the file 0666, and the
         // link belongs to the saver. Only the target's owner is different, and that alone must be
         // enough to refuse.
         chmod(file.c_str(), 0666);
         symlink("shared/theirs.ini", (root + "/KORVO.INI").c_str());
         GiveTo(root, kNobody, kNobody);
         GiveTo(root + "/KORVO.INI", kNobody, kNobody);
         return file;
     },
     ERROR_ACCESS_DENIED},
    // Links another user planted in a folder both may write (as a shared
    // Windows directory is): never followed, whether their target exists
    // or not, nor replaced.
    {"dangling_link_another_user_planted", true, {}, false,
     [](const std::string &root) {
         // 01777 is the mode of /tmp: everyone may add entries, while the sticky bit keeps users
         // from removing each other's.
         chmod(root.c_str(), 01777);
         symlink("planted.ini", (root + "/KORVO.INI").c_str());
         GiveTo(root + "/KORVO.INI", kNobody, kNobody);
         // The link's target does not exist and StateOf needs a file it can stat, so an unrelated
         // file is watched here. The directory lists compared after the save are what would show a
         // planted.ini.
         ProfileTest::Store(root + "/notes.txt", kOld);
         return root + "/notes.txt";  // and no planted.ini appears beside it
     },
     ERROR_ACCESS_DENIED},
    {"link_another_user_planted_to_a_file_of_the_users", true, {}, false,
     [](const std::string &root) {
         chmod(root.c_str(), 01777);
         std::string file = root + "/mine.ini";
         ProfileTest::Store(file, kOld);
         symlink("mine.ini", (root + "/KORVO.INI").c_str());
         // The target belongs to the user who saves, so the link's owner is the only thing wrong
         // in this case.
         GiveTo(root + "/KORVO.INI", kNobody, kNobody);
         return file;
     },
     ERROR_ACCESS_DENIED},
    // The user's own link to no file yet, into a folder of another user's.
    {"own_dangling_link_into_a_folder_of_another_user", true, {}, false,
     [](const std::string &root) {
         std::filesystem::create_directory(root + "/other");
         chmod((root + "/other").c_str(), 0777);
         GiveTo(root + "/other", kNobody, kNobody);
         symlink("other/made.ini", (root + "/KORVO.INI").c_str());
         // The watched path is the folder itself. Making an entry in it changes its modification
         // time, even if the entry is removed again, so StateOf notices what a list of names would
         // miss.
         return root + "/other";
     },
     ERROR_ACCESS_DENIED},
    {"file_the_user_may_not_write_in_the_users_directory", true, {true, {}}, false,
     [](const std::string &root) {
         std::string file = root + "/KORVO.INI";
         ProfileTest::Store(file, kOld);
         // The saver owns the directory and could rename a new file over this one, but 0644 gives
         // it no right to write the file. The save must go by the file.
         chmod(file.c_str(), 0644);
         GiveTo(root, kNobody, kNobody);
         return file;
     },
     ERROR_ACCESS_DENIED},
};

class ProfileRefusedSave : public ProfileTest, public ::testing::WithParamInterface<RefusedSaveCase> {};

TEST_P(ProfileRefusedSave, profile_refused_save_leaves_every_file_as_it_was) {
    const RefusedSaveCase &c = GetParam();
    if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs a second user";
    std::string watched = c.prepare(root_);
    // Some cases have a plain file here and others a link, so the kind is recorded beforehand and
    // must be the same after the save.
    bool link = std::filesystem::is_symlink(Path("KORVO.INI"));
    FileState before = StateOf(watched);
    // For other/theirs.ini this is the folder other; for a file directly in root_ it is root_
    // again, and the same list is then compared twice.
    std::string watchedDir = watched.substr(0, watched.rfind('/'));
    std::vector<std::string> entries = Entries(root_), watchedEntries = Entries(watchedDir);
    int lockFd = -1;
    if (c.lockHeld) {
        lockFd = open(watched.c_str(), O_RDONLY | O_CLOEXEC);
        // flock ties the lock to this one open of the file, so the child's own open meets it as a
        // foreign lock. An exclusive flock needs no write access, so a read-only descriptor is
        // enough.
        ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
    }

    SaveResult r = SaveInChild(c.saver, "Server", "IP", "new");
    // Closing the descriptor releases the lock, so it must stay open until the child's save has
    // returned.
    if (lockFd >= 0) close(lockFd);
    ASSERT_TRUE(r.finished) << "the save did not return";
    EXPECT_EQ(r.result, FALSE);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(StateOf(watched) == before) << Load(watched);
    EXPECT_EQ(std::filesystem::is_symlink(Path("KORVO.INI")), link);
    EXPECT_EQ(Entries(root_), entries);
    EXPECT_EQ(Entries(watchedDir), watchedEntries);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRefusedSave, ::testing::ValuesIn(kRefusedSaves),
                         [](const auto &info) { return std::string(info.param.name); });

// A file of `size` bytes whose first lines set Server.IP; `sparse` leaves
// all but those lines as a hole.
struct LargeFileCase {
    const char *name;
    off_t size;
    bool sparse;
    bool read;  // whether the file is read and saved, or neither
};

// The limit is 4 << 20 = 4,194,304 bytes, a size that is still read; one byte more is refused. The
// 2 is cast to off_t before the shift because 2 << 30 does not fit an int.
const LargeFileCase kLargeFiles[] = {
    {"four_megabytes_are_read", 4 << 20, false, true},
    {"one_byte_more_is_not", (4 << 20) + 1, false, false},
    {"sparse_two_gigabytes_are_not", off_t(2) << 30, true, false},
};

class ProfileLargeFile : public ProfileTest, public ::testing::WithParamInterface<LargeFileCase> {};

TEST_P(ProfileLargeFile, profile_larger_file_gives_defaults_and_refuses_saves) {
    const LargeFileCase &c = GetParam();
    const std::string head = "[Server]\nIP=old\n";
    if (c.sparse) {
        Store(Path("KORVO.INI"), head);
        // truncate lengthens the file with a hole that reads as zero bytes, so two gigabytes take
        // almost no disk space.
        ASSERT_EQ(truncate(Path("KORVO.INI").c_str(), c.size), 0);
    } else {
        // A single comment line fills the file to the exact size. The first lines take 16 bytes,
        // the ';' and the last newline 2 more, so for 4,194,304 bytes 4,194,286 times 'x' are
        // needed.
        Store(Path("KORVO.INI"), head + ";" + std::string(size_t(c.size) - head.size() - 2, 'x') + "\n");
    }
    FileState before = StateOf(Path("KORVO.INI"));
    ASSERT_EQ(before.size, c.size);

    // Even though the key stands in the first lines, a file over the limit must give the default:
    // it is refused whole and not read in part.
    EXPECT_EQ(Get("Server", "IP", 100, "dflt"), c.read ? "old" : "dflt");
    SetLastError(0);
    EXPECT_EQ(WritePrivateProfileStringA("Server", "IP", "new", "KORVO.INI"), c.read ? TRUE : FALSE);
    if (c.read) {
        EXPECT_EQ(Get("Server", "IP", 100, "dflt"), "new");
        return;
    }
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(StateOf(Path("KORVO.INI")) == before);
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"KORVO.INI"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileLargeFile, ::testing::ValuesIn(kLargeFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// A save clears the temporary files that killed saves of this user left,
// and nothing else: not a backup beside the file, not another user's file.
TEST_F(ProfileTest, profile_save_removes_only_its_own_temporaries) {
    Store(Path("KORVO.INI"), "[Server]\nIP=a\n");
    // Each name misses the pattern in one way. The first two lack the "~profile-save-" mark, the
    // third ends in five characters where Stale1 has six, and Linked has the right form but is a
    // symbolic link.
    std::vector<std::string> kept = {".KORVO.INI.backup", ".KORVO.INI.abc123", ".KORVO.INI.~profile-save-abc12",
                                     ".KORVO.INI.~profile-save-Linked", "KORVO.INI"};
    for (const std::string &name : kept)
        if (name != "KORVO.INI" && name != ".KORVO.INI.~profile-save-Linked") Store(Path(name), "mine");
    ASSERT_EQ(symlink("KORVO.INI", Path(".KORVO.INI.~profile-save-Linked").c_str()), 0);
    if (geteuid() == 0) {
        // The name fits the pattern exactly, so the owner is the only thing that protects this
        // file. Giving it away takes root, and without root this part is left out.
        Store(Path(".KORVO.INI.~profile-save-Theirs"), "theirs");
        GiveTo(Path(".KORVO.INI.~profile-save-Theirs"), kNobody, kNobody);
        kept.push_back(".KORVO.INI.~profile-save-Theirs");
    }
    // This is the leftover that must go: right name, plain file, own user. It is not added to
    // kept, so the comparison fails if it survives the save.
    Store(Path(".KORVO.INI.~profile-save-Stale1"), "[Server]\nIP=half");
    std::sort(kept.begin(), kept.end());

    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "b", "KORVO.INI"));
    EXPECT_EQ(Entries(root_), kept);
    EXPECT_EQ(Load(Path(".KORVO.INI.backup")), "mine");
}

std::string Attribute(const std::string &path, const char *name) {
    std::vector<char> value(256);
    ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
    return n < 0 ? "<none>" : std::string(value.data(), size_t(n));
}

// An access list that lets nobody read the file, in the kernel's layout:
// a version, then (tag, permissions, id) for owner, nobody, group, mask, others.
std::string NobodyMayRead() {
    std::string acl;
    auto put = [&](uint32_t v, int bytes) {
        // The low byte goes first, so put(2, 4) appends 02 00 00 00.
        for (int i = 0; i < bytes; ++i) acl += char((v >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    // The id of the entries that name no particular user or group.
    const uint32_t none = 0xFFFFFFFF;
    // Every entry takes 2 + 2 + 4 = 8 bytes, so the whole list has 4 + 5 * 8 = 44.
    const uint32_t entries[][3] = {{0x01, 6, none}, {0x02, 4, kNobody}, {0x04, 4, none}, {0x10, 4, none},
                                   {0x20, 0, none}};
    for (const auto &e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return acl;
}

TEST_F(ProfileTest, profile_save_keeps_extended_attributes) {
    std::string file = Path("KORVO.INI");
    Store(file, "[Server]\nIP=a\n");
    const std::string acl = NobodyMayRead();
    ASSERT_EQ(setxattr(file.c_str(), "user.note", "kept", 4, 0), 0) << "no user attributes on " << root_;
    ASSERT_EQ(setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    // With an access list on the file, the group bits of the mode show the mask. Owner 6, mask 4
    // and others 0 give 0640, the same as a file without a list could have, so the mode alone
    // would not reveal a lost list.
    ASSERT_EQ(Mode(file), 0640u);

    ASSERT_TRUE(WritePrivateProfileStringA("Server", "IP", "b", "KORVO.INI"));
    EXPECT_EQ(Load(file), "[Server]\nIP=b\n");
    EXPECT_EQ(Attribute(file, "user.note"), "kept");
    EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
    EXPECT_EQ(Mode(file), 0640u);
}

struct GroupCase {
    const char *name;
    std::vector<gid_t> saverGroups;
    gid_t fileGroup;
    gid_t groupAfter;
    mode_t modeAfter;
};

const gid_t kUsers = 100;

// In the second case the saver is not in group 0 and cannot give the new file that group. The file
// gets the saver's own group instead, and keeping 0640 would let that group read what it could not
// read before, so the group's permission is dropped and 0600 remains.
const GroupCase kGroupCases[] = {
    {"member_keeps_the_group", {kUsers}, kUsers, kUsers, 0640},
    {"group_not_kept_takes_its_permissions_along", {}, 0, kNobody, 0600},
};

class ProfileGroup : public ProfileTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ProfileGroup, profile_save_keeps_the_group_or_no_one_more_reads) {
    const GroupCase &c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "needs a second user";
    std::string file = Path("KORVO.INI");
    Store(file, "[Server]\nIP=a\n");
    chmod(file.c_str(), 0640);
    // The directory is handed over as well, because the saver has to create its new file in it.
    GiveTo(root_, kNobody, kNobody);
    GiveTo(file, kNobody, c.fileGroup);

    SaveResult r = SaveInChild({true, c.saverGroups}, "Server", "IP", "b");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.result, TRUE);
    EXPECT_EQ(Load(file), "[Server]\nIP=b\n");
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, c.groupAfter);
    // The mask removes the file type and keeps the permission bits with set-id and sticky, so an
    // unexpected special bit would fail too.
    EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileGroup, ::testing::ValuesIn(kGroupCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two processes save 1,000 times each at once, each its own key, while this
// one reads the file.  Every snapshot must be whole, and no save may be lost.
TEST_F(ProfileTest, profile_concurrent_saves_never_mix_or_lose) {
    // [Server] comes last and starts empty, so everything after this head is written by the two
    // savers.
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
        // With WNOHANG waitpid returns 0 while the child still runs, and the loop goes on reading.
        // Once a child is reaped the flag stops a second wait for it, and its status keeps the
        // value from that one call.
        doneA = doneA || waitpid(a, &statusA, WNOHANG) == a;
        doneB = doneB || waitpid(b, &statusB, WNOHANG) == b;
        std::string bytes = Load(Path("KORVO.INI"));
        // The comparison with the head comes first, so an empty read makes it false and back() is
        // not called on an empty string.
        bool whole = bytes.compare(0, head.size(), head) == 0 && bytes.back() == '\n';
        for (size_t pos = head.size(); whole && pos < bytes.size();) {
            size_t end = bytes.find('\n', pos);
            std::string line = bytes.substr(pos, end - pos);
            // Each value repeats its key, so "A=A-17" is whole, while "A=B-3" or a line cut short
            // counts as torn. The newline at the end was checked above, so the search for the end
            // of a line always finds one.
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
    // The values run from 0 to 999, so both keys must end at 999, and the order depends on who
    // saved first. A save that wrote back an old reading of the file would leave the other key at
    // an earlier value or without a line.
    EXPECT_TRUE(final == head + "A=A-999\nB=B-999\n" || final == head + "B=B-999\nA=A-999\n") << final;
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"KORVO.INI"});
}

}  // namespace
