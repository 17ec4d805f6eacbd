// "Port" and "Username" of the profile, read through the Win32 layer's
// profile service, as the real program does; also by a program of a
// library user's own that links the library alone.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "library_calls.h"
#include "postgres_server.h"
#include "process.h"
#include "wkorvo32.h"

namespace korvo_test {
namespace {

// Checks that connections to a real PostgreSQL server take the port and user they lack from
// KORVO.INI. The environment object builds both globals before the first test and drops them after
// the last. Each test writes the two entries with Profile() and then connects, either in this
// process or by running a separate client program, so the outcome shows what was read from the
// profile.
std::unique_ptr<PostgresServer> server;
std::unique_ptr<TempDirectory> windows;

class ProfileEnvironment : public testing::Environment {
public:
    void SetUp() override {
        windows = std::make_unique<TempDirectory>("korvo-windows");
        // Set before any profile call, because a profile named without a path, such as KORVO.INI,
        // belongs to the Windows directory.
        setenv("WINDIR", windows->path().c_str(), 1);
        // libpq falls back on these two variables; left set, they could supply what the cases
        // expect from the profile.
        unsetenv("PGUSER");
        unsetenv("PGPORT");
        server = std::make_unique<PostgresServer>();
        server->Start();
    }
    void TearDown() override {
        server.reset();
        windows.reset();
    }
};

// A failed ASSERT leaves only this helper; the calling test goes on, though it is marked as
// failed.
void Profile(const std::string &port, const std::string &user) {
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "Port", port.c_str(), "KORVO.INI"));
    ASSERT_TRUE(WritePrivateProfileStringA("Server", "Username", user.c_str(), "KORVO.INI"));
    char back[20];
    GetPrivateProfileStringA("Server", "Username", "", back, sizeof back, "KORVO.INI");
    ASSERT_EQ(std::string(back), user);
}

TEST(profile, port_and_username_fill_what_the_server_name_leaves_open) {
    std::string port = std::to_string(server->port());
    std::string refusedAt = std::to_string(FreeLoopbackPort());
    struct Case {
        const char *what;
        std::string profilePort, profileUser, serverName, error;
    };
    // The "5x" case expects libpq's default port, 5432, to refuse, so it needs a machine with no
    // server listening there.
    const Case cases[] = {
        {"both from the profile", port, PostgresServer::kUser, "127.0.0.1", ""},
        {"the profile's user is used", port, "nobody", "127.0.0.1",
         "connection to server at \"127.0.0.1\", port " + port + " failed: FATAL:  role \"nobody\" does not exist"},
        {"a port in the name wins", port, PostgresServer::kUser, "127.0.0.1:" + refusedAt,
         "connection to server at \"127.0.0.1\", port " + refusedAt + " failed: Connection refused"},
        {"a port that is no number is left to libpq", "5x", PostgresServer::kUser, "127.0.0.1",
         "connection to server at \"127.0.0.1\", port 5432 failed: Connection refused"},
        {"the URI's own user and port win", "1", "nobody", server->Uri("postgres"), ""},
    };
    for (const Case &c : cases) {
        Profile(c.profilePort, c.profileUser);
        int handle = ConnectServer(c.serverName.c_str());
        if (c.error.empty()) {
            EXPECT_GE(handle, 0) << c.what << ": " << ErrorText();
        } else {
            EXPECT_LT(handle, 0) << c.what;
            EXPECT_EQ(ErrorText(), c.error) << c.what;
        }
        if (handle >= 0) CloseServer(handle);
    }
}

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun RunStandaloneClient(const std::string &serverName) {
    // The single quotes keep the shell from interpreting the server name, which must therefore
    // hold no single quote itself.
    std::string command = std::string("'") + STANDALONE_CLIENT + "' '" + serverName + "' 2>&1";
    ProgramRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    int status = pclose(pipe);
    // A client ended by a signal has no exit status and reports -1, as does one that popen could
    // not start.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(profile, a_program_linking_only_the_library_reads_the_same_profile) {
    std::string port = std::to_string(server->port());
    Profile(port, PostgresServer::kUser);
    ProgramRun connected = RunStandaloneClient("127.0.0.1:" + port);
    EXPECT_EQ(connected.status, 0) << connected.output;
    EXPECT_NE(connected.output.find("postgres\n"), std::string::npos) << connected.output;

    // Only the user differs from the run above, so the changed outcome must come from the profile.
    Profile(port, "nobody");
    ProgramRun refused = RunStandaloneClient("127.0.0.1:" + port);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "connection to server at \"127.0.0.1\", port " + port +
                                  " failed: FATAL:  role \"nobody\" does not exist\n");
}

}  // namespace
}  // namespace korvo_test

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new korvo_test::ProfileEnvironment);
    return RUN_ALL_TESTS();
}
