// Listings under the real program on the real library over SQLite: a
// table listing that fails after the database was chosen is reported and
// leaves the dialog usable, and tables whose names are longer than the 99
// bytes a name may carry are listed cut and can still be drawn.
#include <cstdlib>
#include <memory>

#include "dialog_ids.h"
#include "program_names.h"
#include "real_program_fixture.h"
#include "sqlite_files.h"
#include "sqlite_lock.h"
#include "user_steps.h"

namespace {


class SqliteListingTest : public ScratchServerProgramTest {
protected:
    // Connect on the proposed server, then OK on the named database.
    static void Choose(const std::string &database) {
        // Both calls only queue steps for the robot; the program plays them once Exit starts it,
        // so a test queues everything it wants done beforehand.
        user_steps::ConnectToProposedServer();
        user_steps::ChooseDatabase(database);
    }
    // The queued steps run inside RunProgram, so what they write into a test's local variables can
    // be checked only after this returns.
    static void Exit() {
        user_steps::Exit();
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_FALSE(w32::robot::UsedUp());
    }
};

}  // namespace

TEST_F(SqliteListingTest, database_locked_by_another_writer_after_it_was_chosen_is_reported_by_the_table_dialog) {
    korvo_test::ExecuteSqlite(server + "/shop", "CREATE TABLE items (id INTEGER)");
    // Declared outside the step that fills it, so the other process keeps its lock until the
    // program has ended.
    std::unique_ptr<reliability::SqliteWriteLock> lock;
    std::string box, owner, dialog;
    // Starts at -1 so that a step that never ran can't pass for an empty list.
    int entries = -1;
    Choose("shop");
    w32::robot::Then([&] {
        lock = std::make_unique<reliability::SqliteWriteLock>(server + "/shop");
        // A failed assertion here leaves only this step; the steps queued after it still play.
        ASSERT_TRUE(lock->held()) << "the other process never took its lock";
    });
    w32::robot::Menu("Database", "Table...");
    ReadBox(&box);
    // Read while the error box is still up, because the next Return closes it and the dialog
    // becomes the active window.
    w32::robot::Then([&] { owner = Caption(GetWindow(Active(), GW_OWNER)); });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        dialog = Caption(Active());
        entries = int(SendDlgItemMessageA(Active(), CTL_TABLE_LIST, CB_GETCOUNT, 0, 0));
    });
    w32::robot::Key("Escape");
    Exit();
    lock.reset();
    EXPECT_EQ(box, "Error in KORVO: database is locked");
    EXPECT_EQ(owner, "Table Selection");
    EXPECT_EQ(dialog, "Table Selection");
    EXPECT_EQ(entries, 0);
}

namespace {

struct LongName {
    const char *name;
    std::vector<std::string> tables;
    std::string message;  // after Enter on the first listed name: "caption: text"
};

// Without this, GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const LongName &c, std::ostream *os) { *os << c.name; }

class LongNameTest : public SqliteListingTest, public ::testing::WithParamInterface<LongName> {};

}  // namespace

TEST_P(LongNameTest, first_listed_name_of_a_long_table_draws_its_sheet_or_says_why_not) {
    const LongName &c = GetParam();
    std::string sql;
    for (const std::string &table : c.tables) sql += "CREATE TABLE \"" + table + "\" (only_field INTEGER);";
    korvo_test::ExecuteSqlite(server + "/long", sql);
    std::string listed, message;
    int ink = -1;
    Choose("long");
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&] { listed = window_text::ItemText(Active(), CTL_TABLE_LIST); });
    w32::robot::Key("Return");
    ReadBox(&message);
    // Counts black pixels in rows 36 to 51, where the sheet draws its first field; a sheet with no
    // field line would leave next to none.
    w32::robot::Then([&] {
        HWND main = FindWindowA("GenericWClass", nullptr);
        int black = 0;
        for (int y = 36; y < 52; ++y)
            for (int x = 1; x < 280; ++x) black += w32::robot::ClientPixel(main, x, y) == RGB(0, 0, 0);
        ink = black;
    });
    // Only an error box needs dismissing; after a drawn sheet the main window is already active.
    if (c.message != user_steps::kMainActive) w32::robot::Key("Return");
    Exit();
    // A table of 120 letters is expected in the list as its first 99.
    EXPECT_EQ(listed, c.tables[0].substr(0, 99));
    EXPECT_EQ(message, c.message);
    if (c.message == user_steps::kMainActive) {
        EXPECT_GT(ink, 5) << "the field's line";
    }
}

// A single table of 120 bytes can still be found from its 99 listed ones. Tables of 110 and 120
// times "b" are both cut to the same 99, so the listed name fits either and the message must say
// so.
INSTANTIATE_TEST_SUITE_P(
    Names, LongNameTest,
    ::testing::Values(LongName{"table_of_120_bytes", {std::string(120, 'a')}, user_steps::kMainActive},
                      LongName{"two_tables_sharing_the_cut",
                               {std::string(110, 'b'), std::string(120, 'b')},
                               "Error in KORVO: ambiguous table name: several tables start with " +
                                   std::string(99, 'b')}),
    [](const auto &info) { return std::string(info.param.name); });
