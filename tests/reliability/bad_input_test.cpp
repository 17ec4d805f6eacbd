// Bad input at every field of the connection dialogs, against the real
// library on SQLite: each gets its message, nothing crashes or hangs, and
// neither the databases nor KORVO.INI change.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "dialog_ids.h"
#include "program_names.h"
#include "real_program_fixture.h"
#include "settings_ids.h"
#include "sqlite_files.h"
#include "sqlite_lock.h"
#include "user_steps.h"

using reliability::ReadFile;

namespace {

const std::string kForms = std::string("Error in KORVO: ") + korvo_test::kAcceptedForms;

enum Field { Server, Database, Table };

struct BadInput {
    const char *name;
    Field field;
    std::string text;     // typed into the field
    std::string message;  // "caption: text"; "{dir}" is the server directory
};

std::string Long(size_t n) { return "/" + std::string(n - 1, 'x'); }

// The library's message for a missing directory named by a long server
// name: the field gives 99 characters, the error buffer 159.
std::string MissingDirectory(size_t typed) {
    std::string shown = Long(typed).substr(0, 99);
    return ("Error in KORVO: " + ("cannot open directory " + shown + ": No such file or directory").substr(0, 159));
}

const BadInput kCases[] = {
    {"empty_server", Server, "", "Error in Dialog: Connection must be entered"},
    {"blank_server", Server, "   ", kForms},
    {"quotes_and_semicolon_in_server", Server, "db'; DROP \"x\"", kForms},
    {"backslashes_in_server", Server, "C:\\data\\korvo", kForms},
    {"ampersand_in_server", Server, "&host", kForms},
    {"newline_in_server", Server, "host\nother", kForms},
    {"control_bytes_in_server", Server, "\x01\x02\x1b", kForms},
    {"invalid_utf8_in_server", Server, "\xff\xfe\xc3", kForms},
    {"server_of_100_characters", Server, Long(100), MissingDirectory(100)},
    {"server_of_200_characters", Server, Long(200), MissingDirectory(200)},
    {"server_of_10000_characters", Server, Long(10000), MissingDirectory(10000)},
    // A password typed into the server name is not repeated in the message.
    {"password_in_server_name", Server, "postgresql://korvo:s3cret@127.0.0.1:1/postgres?connect_timeout=5",
     "Error in KORVO: connection to server at \"127.0.0.1\", port 1 failed: Connection refused"},
    {"server_that_is_a_file", Server, "{dir}/shop", "Error in KORVO: cannot open directory {dir}/shop: Not a directory"},
    {"empty_database", Database, "", "Error in Dialog: No Database Selected"},
    {"sql_in_database", Database, "shop'; DROP TABLE items; --",
     "Error in KORVO: no such database: shop'; DROP TABLE items; --"},
    {"path_in_database", Database, "../shop", "Error in KORVO: no such database: ../shop"},
    {"backslash_and_ampersand_in_database", Database, "sh\\op&", "Error in KORVO: no such database: sh\\op&"},
    // The library keeps the first line of a message.
    {"newline_in_database", Database, "shop\nx", "Error in KORVO: no such database: shop"},
    {"invalid_utf8_in_database", Database, "\xff\x01", "Error in KORVO: no such database: \xff\x01"},
    {"text_file_as_database", Database, "notes.txt", "Error in KORVO: file is not a database: notes.txt"},
    {"corrupt_database", Database, "corrupt", "Error in KORVO: database disk image is malformed"},
    {"locked_database", Database, "locked", "Error in KORVO: database is locked"},
    {"empty_table", Table, "", "Error in Dialog: No Table Selected"},
    {"sql_in_table", Table, "items\"; DROP TABLE items; --", "Error in KORVO: no such table: items\"; DROP TABLE items; --"},
    {"quote_and_semicolon_in_table", Table, "it'ems;", "Error in KORVO: no such table: it'ems;"},
    {"newline_and_control_bytes_in_table", Table, "items\n\x02", "Error in KORVO: no such table: items"},
    {"table_of_200_characters", Table, std::string(200, 't'), "Error in KORVO: no such table: " + std::string(99, 't')},

};

std::string Substitute(std::string text, const std::string &directory) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, directory);
    return text;
}

class BadInputTest : public ScratchServerProgramTest, public ::testing::WithParamInterface<BadInput> {
protected:
    void SetUp() override {
        ScratchServerProgramTest::SetUp();
        korvo_test::ExecuteSqlite(server + "/shop", "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
                                                    "INSERT INTO items (name) VALUES ('pen');");
        korvo_test::ExecuteSqlite(server + "/locked", "CREATE TABLE t (x);");
        reliability::WriteFile(server + "/notes.txt", "not a database\n");
        // A valid header on a damaged body.
        std::string bytes = ReadFile(server + "/shop");
        for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = char(i * 7);
        reliability::WriteFile(server + "/corrupt", bytes);
    }
};

}  // namespace

TEST_P(BadInputTest, bad_input_gets_its_message_and_changes_nothing) {
    const BadInput &c = GetParam();
    std::string shopBefore = ReadFile(server + "/shop");
    std::string profileBefore = ReadFile(ProfilePath());

    // Another process holds a write lock on "locked" throughout.
    auto holder = std::make_unique<reliability::SqliteWriteLock>(server + "/locked");
    ASSERT_TRUE(holder->held()) << "the other process never took its lock";

    std::string message;
    w32::robot::Menu("Database", "Connect...");
    if (c.field == Server) {
        SetField(CTL_SERVER_NAME, Substitute(c.text, server));
        w32::robot::Key("Return");
        ReadBox(&message);
        w32::robot::Key("Return");
        w32::robot::Key("Escape");
    } else {
        w32::robot::Key("Return");
        SetField(CTL_DATABASE_LIST, c.field == Database ? c.text : "shop");
        w32::robot::Key("Return");
        if (c.field == Database) {
            ReadBox(&message);
            w32::robot::Key("Return");
            w32::robot::Key("Escape");
            w32::robot::Key("Escape");
        } else {
            user_steps::ChooseTable(c.text);
            ReadBox(&message);
            w32::robot::Key("Return");
            w32::robot::Key("Escape");
        }
    }
    user_steps::Exit();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(w32::robot::UsedUp());
    holder.reset();

    EXPECT_EQ(message, Substitute(c.message, server));
    EXPECT_EQ(ReadFile(server + "/shop"), shopBefore);
    EXPECT_EQ(ReadFile(ProfilePath()), profileBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A directory the user may not read.  Root reads every directory, so the
// program runs as nobody for this one when the test runs as root.
TEST_F(RealProgramTest, unreadable_server_directory_says_permission_denied) {
    std::string server = TestPath("closed");
    reliability::FreshDirectory(server);
    ASSERT_EQ(chmod(server.c_str(), 0), 0);
    ProposeServer(server);
    chmod(ProfilePath().c_str(), 0644);
    std::string message;
    user_steps::ConnectToProposedServer();
    ReadBox(&message);
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    user_steps::Exit();
    bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(seteuid(korvo_test::kNobody), 0);
    }
    int status = RunProgram();
    if (asRoot) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message, "Error in KORVO: cannot open directory " + server + ": Permission denied");
}

namespace {

struct SetupInput {
    const char *name;
    std::string text;   // put into the IP field
    std::string saved;  // what KORVO.INI then reads back; empty: the save is refused
};

const SetupInput kSetupCases[] = {
    {"double_quotes_read_back", "\"quoted\"", "\"quoted\""},
    {"single_quotes_read_back", "'single'", "'single'"},
    {"blanks_at_the_ends_read_back", "  padded  ", "  padded  "},
    {"semicolon_first_read_back", ";not a comment", ";not a comment"},
    {"section_header_text_read_back", "[Other]", "[Other]"},
    {"equals_and_backslash_read_back", "a=b\\c&d", "a=b\\c&d"},
    {"control_bytes_read_back", "x\x01\x1b", "x\x01\x1b"},
    {"invalid_utf8_read_back", "\xff\xfe", "\xff\xfe"},
    {"two_hundred_characters_saved_as_99", std::string(200, 'h'), std::string(99, 'h')},
    {"line_break_refused", "host\nIP=other", ""},
};

class SetupInputTest : public RealProgramTest, public ::testing::WithParamInterface<SetupInput> {};

}  // namespace

// Whatever the IP field holds is saved so that it reads back as it was, or
// the save is refused with the dialog's message; other lines never change.
TEST_P(SetupInputTest, setup_saves_any_text_so_it_reads_back_or_says_it_could_not) {
    const SetupInput &c = GetParam();
    const std::string before = "; mine\n[Other]\nIP=keep\n[Server]\nPort=1\n";
    reliability::WriteFile(ProfilePath(), before);
    std::string message;
    w32::robot::Menu("Database", "Setup...");
    SetField(CTL_SETUP_IP, c.text);
    w32::robot::Key("Return");
    ReadBox(&message);
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    user_steps::Exit();
    EXPECT_EQ(RunProgram(), 0);

    char value[128] = {};
    GetPrivateProfileStringA("Server", "IP", "(none)", value, sizeof value, "KORVO.INI");
    std::string after = ReadFile(ProfilePath());
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << after;
    if (c.saved.empty()) {
        EXPECT_EQ(message, "Error in Dialog: The settings could not be saved in KORVO.INI");
        EXPECT_EQ(after, before);
    } else {
        EXPECT_EQ(message, "Windows Korvo Schema Viewer: ");
        EXPECT_EQ(std::string(value), c.saved);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupInputTest, ::testing::ValuesIn(kSetupCases),
                         [](const auto &info) { return std::string(info.param.name); });
