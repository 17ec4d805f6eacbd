// A three-node Galera cluster of MariaDB servers on loopback.  A name of
// the three nodes takes the first that accepts and is synced with the
// cluster; a node that is not (wsrep_ready OFF) is passed over, as is one
// that stopped; what one node writes, a sheet read through another shows.
// Where a session landed, each node's process list tells: a test's own
// database is current there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "cluster_fixture.h"
#include "galera_cluster.h"
#include "library_calls.h"

namespace {

using korvo_test::ErrorText;
using korvo_test::FetchFields;
using korvo_test::FetchNames;
using korvo_test::Field;

// Every helper and test goes through this one cluster. GaleraEnvironment fills it before the first
// test and empties it after the last, so nothing may use it during static initialisation.
std::unique_ptr<korvo_test::GaleraCluster> cluster;

// The index counts from 0 while Holders counts from 1, so the server at Host(0) is the one Holders
// calls "1".
std::string Host(size_t node) { return "127.0.0.1:" + std::to_string(cluster->node(node).port()); }

// The nodes (1 to 3) whose process list shows a session in the database.
std::string Holders(const std::string &database) {
    std::string holders;
    for (size_t i = 0; i < cluster->size(); ++i) {
        // A stopped node cannot be asked for its process list, so it is left out rather than
        // failing the helper.
        if (!cluster->node(i).running()) continue;
        std::string count = cluster->node(i).Value(
            "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + database + "'");
        // A node is listed once however many sessions it has. Sessions on the first and third give
        // "1,3", and an empty string means that no running node has one.
        if (count != "0") holders += (holders.empty() ? "" : ",") + std::to_string(i + 1);
    }
    return holders;
}

class GaleraEnvironment : public testing::Environment {
public:
    void SetUp() override {
        auto started = std::chrono::steady_clock::now();
        cluster = std::make_unique<korvo_test::GaleraCluster>(3);
        std::printf("three Galera nodes started and synced in %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // Written through the first node only; the others get it by replication. AUTO_INCREMENT is
        // what makes id an IDENT field in the listing below, where the plain integer key of
        // made_on_three.notes is an INTEGER.
        cluster->node(0).Execute("", "CREATE DATABASE shop; CREATE TABLE shop.items (id integer AUTO_INCREMENT "
                                     "PRIMARY KEY, name varchar(40) NOT NULL, price decimal(8,2))");
    }
    void TearDown() override { cluster.reset(); }
};

// Until the sessions of an earlier connection in the database have ended.
void AwaitNoSessions(const std::string &database) {
    // Running out of time is not a failure here. A session that outlives the ten seconds shows up
    // later as an unexpected entry in the test's own Holders check.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Holders(database).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

class GaleraTest : public ClusterTest {
protected:
    void SetUp() override {
        ClusterTest::SetUp();
        // A test may leave a node stopped, so each test first brings all of them back. Only shop
        // is waited for below, because the other databases are each used by a single test.
        for (size_t i = 0; i < cluster->size(); ++i)
            if (!cluster->node(i).running()) cluster->Start(i);
        AwaitNoSessions("shop");
    }
};

TEST_F(GaleraTest, a_name_of_three_nodes_lists_databases_tables_and_a_sheet_through_the_first) {
    int handle = ConnectServer(cluster->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    EXPECT_TRUE(korvo_test::Contains(FetchNames(ListDatabases(handle)), "shop")) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
    // Checked only after SelectDatabase, since the process list is filtered by current database
    // and a session that has chosen none would not be counted.
    EXPECT_EQ(Holders("shop"), "1");
    EXPECT_TRUE(korvo_test::Contains(FetchNames(ListTables(handle)), "items")) << ErrorText();
    EXPECT_EQ(FetchFields(ListFields(handle, "items")),
              (std::vector<Field>{{"id", KORVO_TYPE_IDENT, 4, FLAG_NOT_NULL | FLAG_KEY},
                                  {"name", KORVO_TYPE_CHAR, 40, FLAG_NOT_NULL},
                                  {"price", KORVO_TYPE_REAL, 8, 0}}))
        << ErrorText();
    CloseServer(handle);
}

TEST_F(GaleraTest, a_table_made_on_the_third_node_shows_in_a_sheet_read_through_the_first) {
    // Index 2 is the third node. No wait follows, so the table must be visible through the first
    // node as soon as this returns.
    cluster->node(2).Execute("", "CREATE DATABASE made_on_three; CREATE TABLE made_on_three.notes "
                                 "(id integer PRIMARY KEY, body text NOT NULL)");
    int handle = ConnectServer(cluster->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "made_on_three"), 0) << ErrorText();
    EXPECT_EQ(Holders("made_on_three"), "1");
    EXPECT_EQ(FetchFields(ListFields(handle, "notes")),
              (std::vector<Field>{{"id", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL | FLAG_KEY},
                                  {"body", KORVO_TYPE_CHAR, -1, FLAG_NOT_NULL}}))
        << ErrorText();
    CloseServer(handle);
}

TEST_F(GaleraTest, a_node_out_of_sync_with_the_cluster_is_passed_over_and_named_when_no_node_will_do) {
    // From here to Rejoin there is no ASSERT, because a failed one leaves the test at once. The
    // node would stay cut off for the tests after it: SetUp starts only nodes that are not
    // running, and this one still runs.
    cluster->Isolate(0);
    // Written while the first node is cut off: only the others have it.
    cluster->node(1).Execute("", "CREATE DATABASE while_apart; CREATE TABLE while_apart.t (id integer)");
    int handle = ConnectServer(cluster->ServerName().c_str());
    // Kept right away, before the next ConnectServer can change the error text.
    std::string text = ErrorText();
    std::string apart = "the Galera node is not synced with its cluster (wsrep_ready is OFF)";
    std::string alone = "mariadb://" + Host(0);
    int direct = ConnectServer(alone.c_str());
    std::string directText = ErrorText();
    // A port without a listener, so this host fails with a refusal, unlike the node that answers
    // but is out of sync.
    std::string nowhere = "127.0.0.1:" + std::to_string(korvo_test::FreeLoopbackPort());
    std::string none = "mariadb://" + Host(0) + "," + nowhere;
    int neither = ConnectServer(none.c_str());
    std::string neitherText = ErrorText();
    if (handle >= 0) {
        EXPECT_EQ(SelectDatabase(handle, "while_apart"), 0) << ErrorText();
        EXPECT_EQ(Holders("while_apart"), "2");
        // Only the nodes still in the cluster have this table, so finding its one column confirms
        // that the session reads from one of them.
        EXPECT_EQ(FetchFields(ListFields(handle, "t")).size(), 1u) << ErrorText();
        CloseServer(handle);
    }
    cluster->Rejoin(0);
    ASSERT_GE(handle, 0) << text;
    EXPECT_EQ(direct, -1);
    EXPECT_EQ(directText, apart);
    EXPECT_EQ(neither, -1);
    // With a single host the reason stands alone, as in directText. With several, each reason
    // follows its host, joined by "; " in the order of the name.
    EXPECT_EQ(neitherText, Host(0) + ": " + apart + "; " + nowhere + ": Connection refused");
}

// It stops the first node; the next test's SetUp starts it again.
TEST_F(GaleraTest, with_the_first_node_stopped_the_next_connect_reaches_the_second) {
    cluster->node(0).Stop();
    int handle = ConnectServer(cluster->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
    EXPECT_EQ(Holders("shop"), "2");
    EXPECT_EQ(FetchFields(ListFields(handle, "items")).size(), 3u) << ErrorText();
    CloseServer(handle);
}

TEST_F(GaleraTest, the_program_shows_the_same_sheet_through_the_cluster_as_through_one_node_alone) {
    Sheet alone = ShowSheet("mariadb://" + Host(1), "shop", "items");
    AwaitNoSessions("shop");
    std::string holders;
    Sheet clustered = ShowSheet(cluster->ServerName(), "shop", "items", [&holders] { holders = Holders("shop"); });
    EXPECT_EQ(alone.message, user_steps::kMainActive);
    EXPECT_EQ(clustered.message, user_steps::kMainActive);
    EXPECT_EQ(holders, "1");
    EXPECT_GT(alone.ink, 100) << "the sheet's lines";
    EXPECT_TRUE(clustered.pixels == alone.pixels) << "the sheets differ";
}

}  // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest takes ownership of the environment and deletes it.
    testing::AddGlobalTestEnvironment(new GaleraEnvironment);
    return RUN_ALL_TESTS();
}
