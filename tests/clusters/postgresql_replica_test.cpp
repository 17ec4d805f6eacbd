// PostgreSQL with a streaming hot standby: a primary and a standby made
// from its base backup, each on its own loopback port.  A name of both
// hosts lands on the standby unless it asks for another kind of server;
// listings there work as on the primary; when a host goes away the next
// Connect takes the other, and when none is left the message names each.
// Where a session landed, each server's pg_stat_activity tells: the
// library's sessions are named wkorvo32.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <string>

#include "cluster_fixture.h"
#include "library_calls.h"
#include "postgres_server.h"
#include "process.h"
#include "silent_server.h"

namespace {

using korvo_test::ErrorText;
using korvo_test::FetchFields;
using korvo_test::FetchNames;
using korvo_test::Field;
using korvo_test::PostgresServer;

// Both are created by ReplicaEnvironment and shared by all tests; a test may stop them but not
// replace them.
std::unique_ptr<PostgresServer> primary, standby;

std::string Port(const PostgresServer &server) { return std::to_string(server.port()); }
std::string Host(const PostgresServer &server) { return "127.0.0.1:" + Port(server); }
// Primary first, as a name usually lists them.
std::string BothHosts() { return Host(*primary) + "," + Host(*standby); }
std::string BothUri(const std::string &query) {
    // An empty query leaves out the question mark too, so the URI ends in "/shop";
    // "target_session_attrs=any" makes it end in "/shop?target_session_attrs=any".
    return "postgresql://korvo@" + BothHosts() + "/shop" + (query.empty() ? "" : "?" + query);
}

int Sessions(const PostgresServer &server) {
    // Counts by application name across all databases, so a session is seen even before a database
    // is chosen, and the session running this query is not mistaken for one of the library's.
    return std::atoi(
        server.Value("postgres", "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'wkorvo32'").c_str());
}

enum class Lands { kPrimary, kStandby };

// The one server holding the library's session, "" when none does or both do.
std::string Holder() {
    int onPrimary = Sessions(*primary), onStandby = Sessions(*standby);
    if (onPrimary == 1 && onStandby == 0) return "primary";
    if (onPrimary == 0 && onStandby == 1) return "standby";
    // Every other pair of counts comes back as text, such as "primary 0, standby 0" or "primary 1,
    // standby 1". It equals neither expected name, and a failed comparison then shows where the
    // sessions were.
    return "primary " + std::to_string(onPrimary) + ", standby " + std::to_string(onStandby);
}

class ReplicaEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The bare host lists carry no user name, unlike the URIs, so the default user has to come
        // from the environment.
        setenv("PGUSER", PostgresServer::kUser, 1);
        auto started = std::chrono::steady_clock::now();
        primary = std::make_unique<PostgresServer>();
        primary->Start();
        primary->Execute("postgres", "CREATE DATABASE shop");
        // Made before the standby, so the base backup already contains it and no test has to wait
        // for it to be replayed.
        primary->Execute("shop",
                         "CREATE TABLE items (id serial PRIMARY KEY, name varchar(40) NOT NULL, price numeric(8,2))");
        standby = std::make_unique<PostgresServer>(PostgresServer::StandbyOf{*primary});
        standby->Start();
        standby->CatchUpWith(*primary);
        std::printf("primary and standby started in %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // A server that is not in recovery accepts writes like a primary. The checks of where a
        // session lands would then mean nothing, so the run stops here.
        if (standby->Value("postgres", "SELECT pg_is_in_recovery()") != "t") throw std::runtime_error("no standby");
    }
    void TearDown() override {
        // The standby goes first because it streams from the primary.
        standby.reset();
        primary.reset();
    }
};

class ReplicaTest : public ClusterTest {
protected:
    // Both servers run, and the sessions of the test before have ended.
    void SetUp() override {
        ClusterTest::SetUp();
        // Called before each test whether or not the servers are running, since a test may have
        // stopped either one.
        primary->Start();
        standby->Start();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A server can list a session for a moment after its client has closed it, and such a
        // leftover would spoil the counts in Holder. After ten seconds the test goes ahead anyway.
        while (Sessions(*primary) + Sessions(*standby) > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

struct NameCase {
    const char *test;
    // A function rather than a string: the table of cases is built before main runs, when the
    // servers do not exist and their ports are unknown. The test calls it once both are up.
    std::string (*name)();
    const char *port;  // the profile's "Port": "standby" for the standby's, else none
    const char *holder;
};
// Makes GoogleTest print a failing case by its name instead of as raw bytes.
void PrintTo(const NameCase &c, std::ostream *out) { *out << c.test; }

class ReplicaName : public ReplicaTest, public testing::WithParamInterface<NameCase> {};

TEST_P(ReplicaName, a_name_of_both_hosts_reaches_the_kind_of_server_it_asks_for) {
    const NameCase &c = GetParam();
    if (std::string(c.port) == "standby")
        reliability::WriteFile(ProfilePath(), "[Server]\nPort=" + Port(*standby) + "\n");
    std::string name = c.name();
    int handle = ConnectServer(name.c_str());
    ASSERT_GE(handle, 0) << name << ": " << ErrorText();
    EXPECT_EQ(Holder(), c.holder) << name;
    EXPECT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
    // A PostgreSQL session belongs to one database for its whole life, so choosing another can
    // mean a new connection. That one has to land on the same kind of server as the first.
    EXPECT_EQ(Holder(), c.holder) << name << ", after choosing the database";
    EXPECT_TRUE(korvo_test::Contains(FetchNames(ListTables(handle)), "items")) << ErrorText();
    CloseServer(handle);
}

const NameCase kNames[] = {
    {"bare_hosts_prefer_the_standby", [] { return BothHosts(); }, "", "standby"},
    {"uri_prefers_the_standby", [] { return BothUri(""); }, "", "standby"},
    {"prefer_standby_asked", [] { return BothUri("target_session_attrs=prefer-standby"); }, "", "standby"},
    {"standby_asked", [] { return BothUri("target_session_attrs=standby"); }, "", "standby"},
    {"read_only_asked", [] { return BothUri("target_session_attrs=read-only"); }, "", "standby"},
    {"read_write_asked", [] { return BothUri("target_session_attrs=read-write"); }, "", "primary"},
    {"primary_asked", [] { return BothUri("target_session_attrs=primary"); }, "", "primary"},
    {"any_takes_the_first", [] { return BothUri("target_session_attrs=any"); }, "", "primary"},
    {"standby_first_and_read_write",
     [] {
         // The standby comes first here, so reaching the primary shows that a host of the wrong
         // kind is passed over, not merely that the first host is taken.
         return "postgresql://korvo@" + Host(*standby) + "," + Host(*primary) + "/shop?target_session_attrs=read-write";
     },
     "", "primary"},
    {"profile_port_for_the_host_without_one", [] { return Host(*primary) + ",127.0.0.1"; }, "standby", "standby"},
    {"profile_port_in_a_uri", [] { return "postgresql://korvo@" + Host(*primary) + ",127.0.0.1/shop"; }, "standby",
     "standby"},
};

// The case's name becomes the last part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, ReplicaName, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.test); });

TEST_F(ReplicaTest, a_table_made_on_the_primary_is_listed_and_its_sheet_read_on_the_standby_once_replayed) {
    // A hot standby refuses writes, so the tables are made on the primary and reach the standby
    // through the stream.
    primary->Execute("shop", "CREATE SCHEMA stock; CREATE TABLE stock.levels (item integer PRIMARY KEY, "
                             "counted integer NOT NULL, note text); CREATE VIEW cheap AS SELECT * FROM items");
    // Replay runs behind the primary; without this wait the listing could come before the new
    // tables do.
    standby->CatchUpWith(*primary);
    std::vector<Field> expected = {{"item", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL | FLAG_KEY},
                                   {"counted", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL},
                                   {"note", KORVO_TYPE_CHAR, -1, 0}};
    int handle = ConnectServer(BothHosts().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
    EXPECT_EQ(Holder(), "standby");
    std::vector<std::string> tables = FetchNames(ListTables(handle));
    // Sorted so that the comparison does not depend on the order in which the library lists them.
    // Tables outside the public schema carry its name, as in "stock.levels".
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"cheap", "items", "stock.levels"})) << ErrorText();
    EXPECT_EQ(FetchFields(ListFields(handle, "stock.levels")), expected) << ErrorText();
    EXPECT_EQ(FetchFields(ListFields(handle, "cheap")).size(), 3u) << ErrorText();
    EXPECT_TRUE(korvo_test::Contains(FetchNames(ListDatabases(handle)), "shop")) << ErrorText();
    CloseServer(handle);
    // The database is shared by all tests of the run, so it is put back to the single table items.
    primary->Execute("shop", "DROP SCHEMA stock CASCADE; DROP VIEW cheap");
}

TEST_F(ReplicaTest, a_silent_host_is_given_up_after_its_own_connect_time_out_and_the_next_one_taken) {
    // This host takes the connection but never speaks, so only the two seconds of connect_timeout
    // can end the attempt. With "any", the primary is taken because it is next, not for its kind.
    korvo_test::SilentServer silent(korvo_test::SilentServer::Greeting::kNothing);
    std::string name = "postgresql://korvo@127.0.0.1:" + std::to_string(silent.port()) + "," + Host(*primary) +
                       "/shop?connect_timeout=2&target_session_attrs=any";
    int handle = ConnectServer(name.c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    EXPECT_EQ(Holder(), "primary");
    CloseServer(handle);
}

// It stops both servers; the next test's SetUp starts them again.
TEST_F(ReplicaTest, with_the_primary_stopped_the_standby_is_taken_and_with_both_stopped_each_host_is_named) {
    primary->Stop();
    for (const std::string &name : {BothHosts(), BothUri("target_session_attrs=any")}) {
        int handle = ConnectServer(name.c_str());
        ASSERT_GE(handle, 0) << name << ": " << ErrorText();
        // Holder would also query the primary, which is stopped, so only the standby is counted.
        EXPECT_EQ(Sessions(*standby), 1) << name;
        ASSERT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
        EXPECT_TRUE(korvo_test::Contains(FetchNames(ListTables(handle)), "items")) << ErrorText();
        CloseServer(handle);
    }
    std::string refused = "Connection refused";
    // The standby answers but cannot serve a read-write session, so each host is reported with its
    // own reason: one refused, the other read-only.
    EXPECT_EQ(ConnectServer(BothUri("target_session_attrs=read-write").c_str()), -1);
    EXPECT_EQ(ErrorText(), Host(*primary) + ": " + refused + "; " + Host(*standby) + ": session is read-only");

    standby->Stop();
    EXPECT_EQ(ConnectServer(BothHosts().c_str()), -1);
    EXPECT_EQ(ErrorText(), Host(*primary) + ": " + refused + "; " + Host(*standby) + ": " + refused);

    // Many hosts: the text is cut to what the interface carries, the first host first.
    std::string name, text;
    // With five-digit ports each entry has 35 characters, so the six with their separators make
    // 220.
    for (int i = 0; i < 6; ++i) {
        std::string host = "127.0.0.1:" + std::to_string(korvo_test::FreeLoopbackPort());
        name += (i ? "," : "") + host;
        text += (i ? "; " : "") + host + ": " + refused;
    }
    EXPECT_EQ(ConnectServer(name.c_str()), -1);
    // One byte of the buffer is for the terminating null. A text that fits is compared whole,
    // because substr stops at its end.
    EXPECT_EQ(ErrorText(), text.substr(0, KORVO_ERROR_TEXT_SIZE - 1));
}

TEST_F(ReplicaTest, the_program_shows_the_same_sheet_through_both_hosts_as_through_the_primary_alone) {
    Sheet alone = ShowSheet(primary->Uri("shop"), "shop", "items");
    std::string holder;
    Sheet replicated = ShowSheet(BothUri(""), "shop", "items", [&holder] { holder = Holder(); });
    EXPECT_EQ(holder, "standby");
    EXPECT_EQ(alone.message, user_steps::kMainActive);
    EXPECT_EQ(replicated.message, user_steps::kMainActive);
    EXPECT_GT(alone.ink, 100) << "the sheet's lines";
    EXPECT_TRUE(replicated.pixels == alone.pixels) << "the sheets differ";
}

}  // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns the environment from here on and deletes it after the run.
    testing::AddGlobalTestEnvironment(new ReplicaEnvironment);
    return RUN_ALL_TESTS();
}
