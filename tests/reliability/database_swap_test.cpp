// A database file swapped by another process between the library's check
// of its path and its open, forced with the fault shim: the listing and
// the choice of a database come back at once, and nothing is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "program_process.h"
#include "sqlite_files.h"

using namespace reliability;

namespace {

struct Swap {
    const char *name;
    bool link;  // the FIFO's place is taken by a link to it
};

const Swap kSwaps[] = {
    {"database_swapped_for_a_fifo", false},
    {"database_swapped_for_a_link_to_a_fifo", true},
};

class DatabaseSwap : public ScratchTest, public ::testing::WithParamInterface<Swap> {};

// Runs the lister under the shim; a lister still blocked after the
// generous bound is killed, and its output is what it wrote until then.
std::string ListUnderSwap(const std::string &server, const std::string &swapped, const std::string &swap,
                          int *status) {
    std::string command = "timeout -s KILL 60 env LD_PRELOAD='" FAULT_SHIM
                          "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" FAULT_CALL=open FAULT_PATH='" +
                          swapped + "' FAULT_SWAP='" + swap + "' '" DATABASE_LISTER "' '" + server + "' swapped";
    FILE *out = popen(command.c_str(), "r");
    std::string text;
    char buffer[256];
    while (out != nullptr && fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    int raw = out != nullptr ? pclose(out) : -1;
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

}  // namespace

TEST_P(DatabaseSwap, is_neither_waited_on_nor_followed) {
    std::string server = TestPath("server"), outside = TestPath("outside");
    FreshDirectory(server);
    FreshDirectory(outside);
    korvo_test::ExecuteSqlite(server + "/shop", "CREATE TABLE items (id INTEGER PRIMARY KEY)");
    korvo_test::ExecuteSqlite(server + "/swapped", "CREATE TABLE items (id INTEGER PRIMARY KEY)");
    std::string fifo = outside + "/fifo", swap = fifo;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    if (GetParam().link) {
        swap = outside + "/link";
        ASSERT_EQ(symlink(fifo.c_str(), swap.c_str()), 0);
    }

    int status = -1;
    std::string output = ListUnderSwap(server, server + "/swapped", swap, &status);
    EXPECT_EQ(status, 0) << "the lister was killed after 60 s: it waited on the FIFO";
    EXPECT_EQ(output, "shop\nno such database: swapped\n");
    struct stat info;
    ASSERT_EQ(lstat((server + "/swapped").c_str(), &info), 0);
    EXPECT_EQ(GetParam().link ? S_ISLNK(info.st_mode) : S_ISFIFO(info.st_mode), true) << "the swap took place";
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseSwap, ::testing::ValuesIn(kSwaps),
                         [](const auto &info) { return std::string(info.param.name); });
