// Faults at a PostgreSQL server under the real program: stopped and
// restarted between commands, the connection lost in the middle of a
// listing, answers that come slowly, a user the server refuses.  Nothing
// crashes, each failure shows the engine's text, the next Connect works,
// and no descriptor or library handle is left behind.
#include <cstdio>
#include <memory>

#include "dialog_ids.h"
#include "fault_proxy.h"
#include "library_calls.h"
#include "postgres_server.h"
#include "program_names.h"
#include "real_program_fixture.h"
#include "use_figures.h"
#include "user_steps.h"

namespace {


class ServerFaultTest : public RealProgramTest {
protected:
    static std::unique_ptr<korvo_test::PostgresServer> postgres;

    static void SetUpTestSuite() {
        postgres = std::make_unique<korvo_test::PostgresServer>();
        postgres->Start();
        std::string wide = "CREATE TABLE wide (c0 integer";
        for (int i = 1; i < 1200; ++i) wide += ", c" + std::to_string(i) + " integer";
        postgres->Execute("postgres", wide + "); CREATE TABLE items (id serial PRIMARY KEY, name text)");
    }
    static void TearDownTestSuite() { postgres.reset(); }

    void SetUp() override {
        RealProgramTest::SetUp();
        postgres->Start();
        descriptorsBefore = reliability::OpenDescriptors();
    }
    // The program ended through Exit (and any proxy is gone): nothing of
    // its connections is left.
    void ExpectNothingLeft() {
        EXPECT_EQ(reliability::OpenDescriptors(), descriptorsBefore);
        int handle = ConnectServer(postgres->Uri("postgres").c_str());
        EXPECT_EQ(handle, 0);
        CloseServer(handle);
    }
    static std::string ThroughProxy(const korvo_test::FaultProxy &proxy) {
        return "postgresql://korvo@127.0.0.1:" + std::to_string(proxy.port()) + "/postgres?sslmode=disable";
    }
    // Connect, OK on the proposed server and the first database.
    static void Connect() {
        user_steps::ConnectToProposedServer();
        w32::robot::Key("Return");
    }
    static void ShowTable(const char *table) {
        user_steps::ChooseTable(table);
    }
    static void Exit() {
        user_steps::Exit();
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_FALSE(w32::robot::UsedUp());
    }

    int descriptorsBefore = 0;
};

std::unique_ptr<korvo_test::PostgresServer> ServerFaultTest::postgres;

bool IsEngineError(const std::string &message) {
    return message.rfind("Error in KORVO: ", 0) == 0 && message.size() > 20;
}

}  // namespace

TEST_F(ServerFaultTest, server_restarted_between_commands_reports_then_connects_again) {
    ProposeServer(postgres->Uri("postgres"));
    std::string failed, after;
    Connect();
    w32::robot::Then([] { postgres->Stop(); });
    w32::robot::Menu("Database", "Table...");
    ReadBox(&failed);
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    w32::robot::Then([] { postgres->Start(); });
    Connect();
    ShowTable("items");
    ReadBox(&after);
    Exit();
    std::printf("after a restart: %s\n", failed.c_str());
    EXPECT_TRUE(IsEngineError(failed)) << failed;
    EXPECT_EQ(after, user_steps::kMainActive);
    ExpectNothingLeft();
}

TEST_F(ServerFaultTest, connection_lost_in_the_middle_of_a_listing_is_reported_and_so_is_the_next_command) {
    // Databases and tables (streamed, with no FETCH), then the fields of
    // "wide" in two batches: the second FETCH never reaches the server.
    auto proxy = std::make_unique<korvo_test::FaultProxy>(postgres->port(), 0, 2);
    ProposeServer(ThroughProxy(*proxy));
    std::string afterCut, cutOwner, next, reconnected;
    int firstLineInk = 0;
    Connect();
    ShowTable("wide");
    ReadBox(&afterCut);
    w32::robot::Then([&] {
        cutOwner = Caption(GetWindow(Active(), GW_OWNER));
        // The lines drawn before the cut stay.
        HWND main = FindWindowA("GenericWClass", nullptr);
        for (int y = 36; y < 52; ++y)
            for (int x = 1; x < 280; ++x) firstLineInk += w32::robot::ClientPixel(main, x, y) == RGB(0, 0, 0);
    });
    w32::robot::Key("Return");
    w32::robot::Menu("Database", "Table...");
    ReadBox(&next);
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    Connect();
    ShowTable("items");
    ReadBox(&reconnected);
    Exit();
    EXPECT_EQ(proxy->cuts(), 1);
    proxy.reset();
    std::printf("the cut listing: %s\n", afterCut.c_str());
    EXPECT_TRUE(IsEngineError(afterCut)) << afterCut;
    EXPECT_EQ(cutOwner, "Windows Korvo Schema Viewer");
    EXPECT_GT(firstLineInk, 5);
    std::printf("after a lost connection: %s\n", next.c_str());
    EXPECT_TRUE(IsEngineError(next)) << next;
    EXPECT_EQ(reconnected, user_steps::kMainActive);
    ExpectNothingLeft();
}

TEST_F(ServerFaultTest, slow_answers_finish_the_listing_and_leave_the_program_working) {
    auto proxy = std::make_unique<korvo_test::FaultProxy>(postgres->port(), 25, 0);
    ProposeServer(ThroughProxy(*proxy));
    std::string afterSheet, dialog;
    Connect();
    ShowTable("wide");
    ReadBox(&afterSheet);
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&dialog] { dialog = Caption(Active()); });
    w32::robot::Key("Escape");
    Exit();
    proxy.reset();
    EXPECT_EQ(afterSheet, user_steps::kMainActive);
    EXPECT_EQ(dialog, "Table Selection");
    ExpectNothingLeft();
}

TEST_F(ServerFaultTest, refused_user_gets_the_engines_text) {
    std::string uri = postgres->Uri("postgres");
    ProposeServer("postgresql://ghost@" + uri.substr(uri.find('@') + 1));
    std::string refused;
    user_steps::ConnectToProposedServer();
    ReadBox(&refused);
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    Exit();
    std::printf("refused: %s\n", refused.c_str());
    EXPECT_TRUE(IsEngineError(refused)) << refused;
    EXPECT_NE(refused.find("role \"ghost\" does not exist"), std::string::npos) << refused;
    ExpectNothingLeft();
}

// The library alone: a whole listing leaves no error text, even after an
// earlier failure, and one cut part-way leaves the engine's text.
TEST_F(ServerFaultTest, a_listing_cut_part_way_leaves_the_error_text_a_whole_one_leaves_none) {
    // The missing table's own look-up and "items" in one FETCH each; "wide"
    // in a first batch, then the batch asked for ahead of it, whose FETCH
    // never reaches the server.
    auto proxy = std::make_unique<korvo_test::FaultProxy>(postgres->port(), 0, 4);
    int handle = ConnectServer(ThroughProxy(*proxy).c_str());
    ASSERT_EQ(handle, 0) << korvo_test::ErrorText();
    EXPECT_EQ(ListFields(handle, "no_such_table"), nullptr);
    EXPECT_EQ(korvo_test::FetchFields(ListFields(handle, "items")).size(), 2u);
    std::string afterWhole = korvo_test::ErrorText();
    size_t fields = korvo_test::FetchFields(ListFields(handle, "wide")).size();
    std::string afterCut = korvo_test::ErrorText();
    CloseServer(handle);
    EXPECT_EQ(proxy->cuts(), 1);
    proxy.reset();
    EXPECT_EQ(afterWhole, "");
    EXPECT_GT(fields, 0u);
    EXPECT_LT(fields, 1200u);
    std::printf("after %zu of 1200 fields: %s\n", fields, afterCut.c_str());
    EXPECT_TRUE(afterCut == "server closed the connection unexpectedly" || afterCut == "no connection to the server")
        << afterCut;
    ExpectNothingLeft();
}
