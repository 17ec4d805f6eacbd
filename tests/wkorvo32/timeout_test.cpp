// Servers that go silent, at the connection or after the login: the
// connection attempt ends after the connect time-out or the reply
// time-out with a text that says so, whatever the environment or the
// option files ask for.  ConnectServer runs on a thread of its own, so
// that a wait that never ends fails the case instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "library_calls.h"
#include "process.h"
#include "silent_server.h"
#include "wkorvo32.h"

namespace korvo_test {
namespace {

using Greeting = SilentServer::Greeting;

const char kNoReply[] = "the server did not answer within 10 seconds";

struct SilenceCase {
    const char *name;
    Greeting greeting;
    const char *scheme;  // of the server name
    // Settings that ask to wait longer, or for ever: environment variables
    // for libpq, the [client] group of ~/.my.cnf for Connector/C.
    std::vector<std::pair<const char *, const char *>> environment;
    std::string myCnf;
    std::string (*expected)(int port);
};

void PrintTo(const SilenceCase &c, std::ostream *out) { *out << c.name; }

std::string PostgresConnectText(int port) {
    return "connection to server at \"127.0.0.1\", port " + std::to_string(port) +
           " failed: the server did not answer within 10 seconds";
}
std::string MariadbConnectText(int) {
    return "Can't connect to server on '127.0.0.1': the server did not answer within 10 seconds";
}
std::string NoReplyText(int) { return kNoReply; }

const SilenceCase kCases[] = {
    {"postgresql_silent_after_the_login", Greeting::kPostgresLogin, "",
     {{"PGOPTIONS", "-c statement_timeout=0"}, {"PGCONNECT_TIMEOUT", "0"}}, "", NoReplyText},
    {"postgresql_silent_at_connect", Greeting::kNothing, "", {}, "", PostgresConnectText},
    {"postgresql_silent_at_connect_with_no_connect_timeout", Greeting::kNothing, "", {{"PGCONNECT_TIMEOUT", "0"}},
     "", PostgresConnectText},
    {"mariadb_silent_after_the_login", Greeting::kMariadbLogin, "mariadb://", {},
     "connect-timeout=0\nread-timeout=31536000\nwrite-timeout=31536000\n", NoReplyText},
    {"mariadb_silent_at_connect_with_no_connect_timeout", Greeting::kNothing, "mariadb://", {},
     "connect-timeout=0\n", MariadbConnectText},
};

class silent_server : public testing::TestWithParam<SilenceCase> {};

TEST_P(silent_server, connect_ends_with_the_time_out_text) {
    const SilenceCase &c = GetParam();
    TempDirectory home("korvo-home");
    std::ofstream(home.path() + "/.my.cnf") << "[client]\n" << c.myCnf;
    setenv("HOME", home.path().c_str(), 1);
    for (const auto &[name, value] : c.environment) setenv(name, value, 1);

    auto server = std::make_unique<SilentServer>(c.greeting);
    int port = server->port();
    std::string name = c.scheme + std::string("127.0.0.1:") + std::to_string(port);
    std::string text;
    auto attempt = std::async(std::launch::async, [&] {
        int handle = ConnectServer(name.c_str());
        text = ErrorText();
        return handle;
    });
    if (attempt.wait_for(std::chrono::seconds(45)) != std::future_status::ready) {
        server.reset();  // its connections close, which ends the wait
        attempt.wait();
        FAIL() << "ConnectServer was still waiting after 45 s";
    }
    EXPECT_EQ(attempt.get(), -1);
    EXPECT_EQ(text, c.expected(port));
}

INSTANTIATE_TEST_SUITE_P(wkorvo32, silent_server, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SilenceCase> &info) { return info.param.name; });

// A name of two silent hosts: each is given up after its own connect
// time-out, and the text names both.
struct SilentHostsCase {
    const char *name;
    const char *scheme;
};

void PrintTo(const SilentHostsCase &c, std::ostream *out) { *out << c.name; }

class silent_hosts : public testing::TestWithParam<SilentHostsCase> {};

TEST_P(silent_hosts, each_host_waits_its_own_connect_time_out_and_is_named) {
    auto first = std::make_unique<SilentServer>(Greeting::kNothing);
    auto second = std::make_unique<SilentServer>(Greeting::kNothing);
    std::string hosts[] = {"127.0.0.1:" + std::to_string(first->port()), "127.0.0.1:" + std::to_string(second->port())};
    std::string name = GetParam().scheme + hosts[0] + "," + hosts[1];
    std::string text;
    auto attempt = std::async(std::launch::async, [&] {
        int handle = ConnectServer(name.c_str());
        text = ErrorText();
        return handle;
    });
    if (attempt.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        first.reset();
        second.reset();
        attempt.wait();
        FAIL() << "ConnectServer was still waiting after 60 s";
    }
    EXPECT_EQ(attempt.get(), -1);
    EXPECT_EQ(text, hosts[0] + ": the server did not answer within 10 seconds; " + hosts[1] +
                        ": the server did not answer within 10 seconds");
}

INSTANTIATE_TEST_SUITE_P(wkorvo32, silent_hosts,
                         testing::Values(SilentHostsCase{"postgresql", ""}, SilentHostsCase{"mariadb", "mariadb://"}),
                         [](const testing::TestParamInfo<SilentHostsCase> &info) { return info.param.name; });

// A host named three times, beside another: each is tried once, in the
// order they first stand, and the text names each once.
class repeated_hosts : public testing::TestWithParam<SilentHostsCase> {};

TEST_P(repeated_hosts, are_tried_once) {
    auto first = std::make_unique<SilentServer>(Greeting::kNothing);
    auto second = std::make_unique<SilentServer>(Greeting::kNothing);
    std::string hosts[] = {"127.0.0.1:" + std::to_string(first->port()), "127.0.0.1:" + std::to_string(second->port())};
    std::string name = GetParam().scheme + hosts[0] + "," + hosts[0] + "," + hosts[1] + "," + hosts[0];
    if (std::string(GetParam().scheme) == "postgresql://") name += "/";
    std::string text;
    auto attempt = std::async(std::launch::async, [&] {
        int handle = ConnectServer(name.c_str());
        text = ErrorText();
        return handle;
    });
    if (attempt.wait_for(std::chrono::seconds(90)) != std::future_status::ready) {
        first.reset();
        second.reset();
        attempt.wait();
        FAIL() << "ConnectServer was still waiting after 90 s";
    }
    EXPECT_EQ(attempt.get(), -1);
    EXPECT_EQ(text, hosts[0] + ": the server did not answer within 10 seconds; " + hosts[1] +
                        ": the server did not answer within 10 seconds");
}

INSTANTIATE_TEST_SUITE_P(wkorvo32, repeated_hosts,
                         testing::Values(SilentHostsCase{"postgresql", ""},
                                         SilentHostsCase{"postgresql_uri", "postgresql://"},
                                         SilentHostsCase{"mariadb", "mariadb://"}),
                         [](const testing::TestParamInfo<SilentHostsCase> &info) { return info.param.name; });

// A name of eight silent hosts: a further host is tried only while its
// whole connect time-out fits in the 60 seconds for all of them.  Each
// silent host takes its 10 s and a little more, so the sixth would start
// past 50 s: five are tried, and the last three are not even connected to.
class many_silent_hosts : public testing::TestWithParam<SilentHostsCase> {};

TEST_P(many_silent_hosts, are_tried_while_the_bound_for_all_of_them_lasts) {
    std::vector<std::unique_ptr<SilentServer>> servers;
    std::string name = GetParam().scheme;
    for (int i = 0; i < 8; ++i) {
        servers.push_back(std::make_unique<SilentServer>(Greeting::kNothing));
        name += (i > 0 ? "," : "") + std::string("127.0.0.1:") + std::to_string(servers.back()->port());
    }
    std::string text;
    auto attempt = std::async(std::launch::async, [&] {
        int handle = ConnectServer(name.c_str());
        text = ErrorText();
        return handle;
    });
    if (attempt.wait_for(std::chrono::seconds(100)) != std::future_status::ready) {
        servers.clear();
        attempt.wait();
        FAIL() << "ConnectServer was still waiting after 100 s";
    }
    EXPECT_EQ(attempt.get(), -1);
    std::vector<int> accepted;
    for (const auto &server : servers) accepted.push_back(server->accepted());
    EXPECT_EQ(accepted, (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(text.rfind("127.0.0.1:" + std::to_string(servers[0]->port()) +
                             ": the server did not answer within 10 seconds; ", 0),
              0u)
        << text;
}

INSTANTIATE_TEST_SUITE_P(wkorvo32, many_silent_hosts,
                         testing::Values(SilentHostsCase{"postgresql", ""}, SilentHostsCase{"mariadb", "mariadb://"}),
                         [](const testing::TestParamInfo<SilentHostsCase> &info) { return info.param.name; });

}  // namespace
}  // namespace korvo_test
