// The Setup dialog and the profile file KORVO.INI, driven by input.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app_ids.h"
#include "case_name.h"
#include "program_fixture.h"
#include "settings_ids.h"
#include "user_steps.h"

class SetupDialogTest : public ProgramTest {
protected:
    int RunToExit() {
        user_steps::Exit();
        return w32::robot::Run(WinMain);
    }
    void OpenSetup() {
        w32::robot::Menu("Database", "Setup...");
        w32::robot::Then([&] { ASSERT_EQ(Caption(Active()), korvo_test::kSetupTitle); });
    }
};

TEST_F(SetupDialogTest, without_a_file_fields_open_empty_and_cancel_leaves_no_file) {
    OpenSetup();
    w32::robot::Then([&] {
        for (int id : {CTL_SETUP_IP, CTL_SETUP_PORT, CTL_SETUP_USERNAME}) EXPECT_EQ(ItemText(Active(), id), "");
        EXPECT_EQ(GetFocus(), GetDlgItem(Active(), IDOK));
        EXPECT_FALSE(ProfileExists());
    });
    w32::robot::Key("Escape");
    w32::robot::Menu("Database", "Connect...");  // reading for the proposal creates nothing either
    w32::robot::Key("Escape");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_FALSE(ProfileExists());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SetupDialogTest, ok_with_empty_fields_writes_the_three_keys_in_order) {
    OpenSetup();
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(ReadProfile(), "[Server]\nIP=\nPort=\nUsername=\n");
}

TEST_F(SetupDialogTest, values_are_shown_cut_and_saved_cut_with_other_lines_kept) {
    WriteProfile("; settings\r\n[Other]\r\nIP=keep me\r\n[Server]\r\nTimeout=30\r\nPort=123456789012\r\n"
                 "Username=abcdefghijklmnopqrstuvwxyz\r\nIP=" + std::string(120, 'h') + "\r\n[Last]\r\nx=1\r\n");
    OpenSetup();
    w32::robot::Then([&] {
        EXPECT_EQ(ItemText(Active(), CTL_SETUP_PORT), "123456789");
        EXPECT_EQ(ItemText(Active(), CTL_SETUP_USERNAME), "abcdefghijklmnopqrs");
        EXPECT_EQ(ItemText(Active(), CTL_SETUP_IP), std::string(99, 'h'));
    });
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(ReadProfile(), "; settings\r\n[Other]\r\nIP=keep me\r\n[Server]\r\nTimeout=30\r\nPort=123456789\r\n"
                             "Username=abcdefghijklmnopqrs\r\nIP=" + std::string(99, 'h') + "\r\n[Last]\r\nx=1\r\n");
}

TEST_F(SetupDialogTest, typed_values_are_saved_and_thirty_characters_of_user_become_nineteen) {
    WriteProfile("[Server]\n");
    OpenSetup();
    w32::robot::ClickControl(CTL_SETUP_IP);
    w32::robot::Type("db.example.org");
    w32::robot::ClickControl(CTL_SETUP_PORT);
    w32::robot::Type("5432x");
    w32::robot::ClickControl(CTL_SETUP_USERNAME);
    w32::robot::Type("abcdefghijklmnopqrstuvwxyz0123");
    w32::robot::Key("Return");
    w32::robot::Menu("Database", "Connect...");
    w32::robot::Then([&] { EXPECT_EQ(ItemText(Active(), 1000), "db.example.org"); });
    w32::robot::Key("Escape");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(ReadProfile(), "[Server]\nIP=db.example.org\nPort=5432x\nUsername=abcdefghijklmnopqrs\n");
}

TEST_F(SetupDialogTest, an_odbc_string_is_saved_without_its_password) {
    WriteProfile("[Server]\n");
    OpenSetup();
    w32::robot::ClickControl(CTL_SETUP_IP);
    w32::robot::Type("odbc:DSN=shop;pwd=s3cret;UID=ann;Password = {a;}}b};PWDX=1");
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(ReadProfile(), "[Server]\nIP=odbc:DSN=shop;UID=ann;PWDX=1\nPort=\nUsername=\n");
}

namespace {

class SetupDialogWayOut : public SetupDialogTest, public ::testing::WithParamInterface<const char *> {};

}  // namespace

TEST_P(SetupDialogWayOut, cancel_escape_and_close_box_write_nothing_after_edits) {
    const std::string original = "[Server]\nIP=a\nPort=1\nUsername=u\n";
    const char *way = GetParam();
    WriteProfile(original);
    OpenSetup();
    w32::robot::ClickControl(CTL_SETUP_IP);
    w32::robot::Type("changed");
    if (std::string(way) == "Cancel")
        w32::robot::ClickControl(IDCANCEL);
    else if (std::string(way) == "Escape")
        w32::robot::Key("Escape");
    else
        w32::robot::Close();
    w32::robot::Then([&] { EXPECT_EQ(Active(), MainWindow()) << way; });
    EXPECT_EQ(RunToExit(), 0) << way;
    EXPECT_EQ(ReadProfile(), original) << way;
}

INSTANTIATE_TEST_SUITE_P(Ways, SetupDialogWayOut, ::testing::Values("Cancel", "Escape", "close box"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return korvo_test::CaseName(info.param);
                         });

TEST_F(SetupDialogTest, failed_save_is_reported_and_keeps_the_dialog_and_the_old_file) {
    const std::string original = "[Server]\nIP=old\n";
    WriteProfile(original);
    ASSERT_EQ(chmod(windowsDirectory.c_str(), 0755), 0);
    ASSERT_EQ(chmod(ProfilePath().c_str(), 0644), 0);
    // An unprivileged user may read this directory but not write it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && setresuid(korvo_test::kNobody, korvo_test::kNobody, korvo_test::kNobody) != 0) _exit(10);
        w32::robot::OnFailure([](const std::string &) { _exit(11); });
        int failures = 0;
        w32::robot::Menu("Database", "Setup...");
        w32::robot::ClickControl(CTL_SETUP_IP);
        w32::robot::Type("new");
        w32::robot::Key("Return");
        w32::robot::Then([&] {
            HWND box = Active();
            failures += Caption(box) != "Error in Dialog";
            failures += BoxText(box) != "The settings could not be saved in KORVO.INI";
            failures += Caption(GetWindow(box, GW_OWNER)) != "Configure WINKORVO.INI";
        });
        w32::robot::Key("Return");
        w32::robot::Then([&] {
            failures += Caption(Active()) != "Configure WINKORVO.INI";
            failures += ItemText(Active(), CTL_SETUP_IP) != "oldnew";
        });
        w32::robot::Key("Escape");
        user_steps::Exit();
        int rc = w32::robot::Run(WinMain);
        _exit(rc != 0 ? 12 : failures == 0 ? 0 : 13);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadProfile(), original);
}

TEST_F(SetupDialogTest, setup_works_the_same_with_a_connection_open) {
    w32::robot::Then([] {
        ConnectionState.connected = 1;
        ConnectionState.connection = 2;
    });
    OpenSetup();
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(ReadProfile(), "[Server]\nIP=\nPort=\nUsername=\n");
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseServer(2)"});
}

namespace {

struct PasswordCase {
    const char *name;
    const char *typed;
    const char *saved;
};

class SetupPasswordTest : public SetupDialogTest, public ::testing::WithParamInterface<PasswordCase> {};

}  // namespace

// KORVO.INI never holds a password: a name typed with one is saved
// without it, and the login dialog asks for it at Connect.
TEST_P(SetupPasswordTest, a_password_typed_into_the_name_is_never_saved) {
    WriteProfile("[Server]\n");
    OpenSetup();
    w32::robot::Then([typed = GetParam().typed] { SetDlgItemTextA(Active(), CTL_SETUP_IP, typed); });
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(ReadProfile(), std::string("[Server]\nIP=") + GetParam().saved + "\nPort=\nUsername=\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, SetupPasswordTest,
    ::testing::Values(
        PasswordCase{"postgresql_user_and_password", "postgresql://korvo:Korvo%20Secret%2015@db:5432/shop",
                     "postgresql://korvo@db:5432/shop"},
        PasswordCase{"mariadb_user_and_password", "mariadb://app:p@ss@db1,db2:3307", "mariadb://app@db1,db2:3307"},
        PasswordCase{"password_parameters_of_the_query",
                     "postgres://db/shop?password=x&sslmode=require&password=y", "postgres://db/shop?sslmode=require"},
        PasswordCase{"only_a_password_parameter", "postgresql:///shop?password=x", "postgresql:///shop"},
        PasswordCase{"a_user_alone_is_kept", "mariadb://app@db:3307", "mariadb://app@db:3307"},
        PasswordCase{"a_host_and_port_are_kept", "db.example.org:5432", "db.example.org:5432"}),
    [](const ::testing::TestParamInfo<PasswordCase> &info) { return std::string(info.param.name); });
