// The turns the library takes across the network for a user's whole
// journey: Connect and the list of databases, the first database and its
// tables, the first table's sheet.  Each turn costs a full round trip on a
// real network, so the counts are the behaviour under test; the delay
// proxy between the library and the server counts them (with no delay: a
// count does not depend on time).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "delay_proxy.h"
#include "library_calls.h"
#include "mariadb_server.h"
#include "postgres_server.h"
#include "wkorvo32.h"

namespace korvo_test {

namespace {

constexpr char kPassword[] = "walk the line";

// Connect, the databases, the first one's tables and the first table's
// fields, as the program asks for them; what it got, for the checks.
struct Journey {
    std::vector<std::string> databases, tables;
    std::vector<Field> fields;
    std::string error;
};

Journey Walk(const std::string &server, const std::string &database, const std::string &table) {
    Journey journey;
    int handle = ConnectServer(server.c_str());
    if (handle < 0) {
        journey.error = ErrorText();
        return journey;
    }
    journey.databases = FetchNames(ListDatabases(handle));
    if (SelectDatabase(handle, database.c_str()) != 0) {
        journey.error = ErrorText();
    } else {
        journey.tables = FetchNames(ListTables(handle));
        journey.fields = FetchFields(ListFields(handle, table.c_str()));
    }
    CloseServer(handle);
    return journey;
}

std::string Listed(const std::vector<int> &turns) {
    std::string text;
    for (int count : turns) text += (text.empty() ? "" : ", ") + std::to_string(count);
    return text;
}

// A server that wants a SCRAM password over TCP, as most do: the login
// alone takes four turns (the TLS request, the start-up, two SCRAM steps).
class PostgresRoundTrips : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new PostgresServer;
        server->RequirePasswords();
        server->Start();
        server->Execute("postgres", std::string("SET password_encryption = 'scram-sha-256'; "
                                                "CREATE ROLE walker LOGIN PASSWORD '") +
                                        kPassword + "'");
        server->Execute("postgres", "CREATE DATABASE shop OWNER walker");
        server->Execute("shop", "CREATE SCHEMA stock AUTHORIZATION walker; "
                                "CREATE TABLE items (id integer PRIMARY KEY, name text NOT NULL, \"select\" date); "
                                "CREATE TABLE stock.items (id integer); CREATE TABLE stock.bins (id integer); "
                                "CREATE TABLE empty (); CREATE TABLE \"user\" (id integer); GRANT ALL ON ALL TABLES IN SCHEMA public, stock TO walker");
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    std::string Name(int port) const {
        return "postgresql://walker:walk%20the%20line@127.0.0.1:" + std::to_string(port) + "/";
    }
    static PostgresServer *server;
};
PostgresServer *PostgresRoundTrips::server = nullptr;

TEST_F(PostgresRoundTrips, the_whole_journey_takes_a_login_and_one_turn_a_listing) {
    DelayProxy proxy(server->port(), 0);
    Journey journey = Walk(Name(proxy.port()), "shop", "items");
    ASSERT_EQ(journey.error, "");
    EXPECT_TRUE(Contains(journey.databases, "shop"));
    std::sort(journey.tables.begin(), journey.tables.end());
    EXPECT_EQ(journey.tables, (std::vector<std::string>{"\"user\"", "empty", "items", "stock.bins", "stock.items"}));
    ASSERT_EQ(journey.fields.size(), 3u);
    EXPECT_EQ(journey.fields[2].name, "select");
    EXPECT_EQ(journey.fields[1].flags, unsigned(FLAG_NOT_NULL));
    // The server's connection: the login, the set-up (within the connect
    // time-out) and the databases; the database's: the login, the tables
    // with the set-up, the fields and the end of their transaction.
    std::vector<int> turns = proxy.Turns();
    ASSERT_EQ(turns.size(), 2u) << Listed(turns);
    EXPECT_EQ(turns[0], 4 + 1 + 1) << Listed(turns);
    EXPECT_EQ(turns[1], 4 + 1 + 2) << Listed(turns);
}

// The sheet of a name that is not bare, or of a table without columns,
// takes the name's resolution apart; the result is the same.
TEST_F(PostgresRoundTrips, a_qualified_name_and_an_empty_table_still_resolve) {
    DelayProxy proxy(server->port(), 0);
    int handle = ConnectServer(Name(proxy.port()).c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
    EXPECT_EQ(FetchNames(ListTables(handle)).size(), 5u);
    EXPECT_EQ(FetchFields(ListFields(handle, "stock.items")), (std::vector<Field>{{"id", KORVO_TYPE_INTEGER, 4, 0}}));
    EXPECT_EQ(FetchFields(ListFields(handle, "empty")), std::vector<Field>{});
    EXPECT_EQ(ListFields(handle, "nothing"), nullptr);
    EXPECT_EQ(ErrorText(), "relation \"nothing\" does not exist");
    CloseServer(handle);
}

// The sheet asked for first, before any listing, still comes after the
// session's set-up: its search path is empty, so "items" can only be found
// through the path kept for naming.
TEST_F(PostgresRoundTrips, a_sheet_before_any_listing_comes_after_the_set_up) {
    int handle = ConnectServer(Name(server->port()).c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
    EXPECT_EQ(FetchFields(ListFields(handle, "items")).size(), 3u);
    EXPECT_EQ(FetchNames(ListTables(handle)).size(), 5u);
    CloseServer(handle);
}

// One connection: the login, the set-up, one turn to choose the database,
// two for each streamed listing (the databases, the tables: prepared, then
// executed) and one for the fields (read whole: both in one).
class MariadbRoundTrips : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new MariadbServer;
        server->Start();
        server->Execute("", "CREATE DATABASE shop");
        server->Execute("shop", "CREATE TABLE items (id integer PRIMARY KEY, name text NOT NULL); "
                                "CREATE TABLE bins (id integer)");
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static MariadbServer *server;
};
MariadbServer *MariadbRoundTrips::server = nullptr;

TEST_F(MariadbRoundTrips, the_whole_journey_takes_the_login_the_set_up_and_a_turn_or_two_a_step) {
    DelayProxy proxy(server->port(), 0);
    Journey journey = Walk("mariadb://127.0.0.1:" + std::to_string(proxy.port()), "shop", "items");
    ASSERT_EQ(journey.error, "");
    EXPECT_TRUE(Contains(journey.databases, "shop"));
    std::sort(journey.tables.begin(), journey.tables.end());
    EXPECT_EQ(journey.tables, (std::vector<std::string>{"bins", "items"}));
    ASSERT_EQ(journey.fields.size(), 2u);
    EXPECT_EQ(journey.fields[1].flags, unsigned(FLAG_NOT_NULL));
    std::vector<int> turns = proxy.Turns();
    ASSERT_EQ(turns.size(), 1u) << Listed(turns);
    EXPECT_EQ(turns[0], 1 + 1 + 1 + 2 + 2 + 1) << Listed(turns);
}

}  // namespace

}  // namespace korvo_test
