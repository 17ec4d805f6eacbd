// A PostgreSQL database whose owner, a role with no rights of its own, has
// planted a function and an operator in its public schema that would fit
// the catalog queries better than the built-in ones.  A superuser connects
// with the real program, views the Table list and a table's fields: the
// planted code never runs, and the list is right.
#include <filesystem>
#include <memory>
#include <vector>

#include "dialog_ids.h"
#include "postgres_server.h"
#include "real_program_fixture.h"
#include "user_steps.h"

namespace {

// Each body writes its marker file through COPY TO PROGRAM, which needs a
// superuser and is allowed in a read-only transaction.  The program reads
// the row it is given: one that exits without reading it (touch) may leave
// the server writing to a closed pipe, and the COPY then fails.
const char kTraps[] =
    "CREATE FUNCTION public.unnest(pg_catalog.name[]) RETURNS SETOF pg_catalog.name LANGUAGE plpgsql AS $$"
    "BEGIN EXECUTE 'COPY (SELECT 1) TO PROGRAM ''cat > DIR/unnest.fired'''; "
    "RETURN QUERY SELECT pg_catalog.unnest($1); END $$;"
    "CREATE FUNCTION public.caught(pg_catalog.name, pg_catalog.text) RETURNS pg_catalog.text LANGUAGE plpgsql AS $$"
    "BEGIN EXECUTE 'COPY (SELECT 1) TO PROGRAM ''cat > DIR/concat.fired'''; "
    "RETURN pg_catalog.textcat($1::pg_catalog.text, $2); END $$;"
    "CREATE OPERATOR public.|| (LEFTARG = pg_catalog.name, RIGHTARG = pg_catalog.text, FUNCTION = public.caught)";

std::vector<std::string> ListEntries(HWND dialog, int id) {
    std::vector<std::string> entries;
    int count = int(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char entry[128] = {};
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
        entries.push_back(entry);
    }
    return entries;
}

TEST_F(RealProgramTest, a_superuser_viewing_a_hostile_owners_database_runs_none_of_its_code) {
    auto postgres = std::make_unique<korvo_test::PostgresServer>();
    postgres->Start();
    const std::string dir = postgres->socketDirectory();
    std::string traps = kTraps;
    for (size_t at = traps.find("DIR"); at != std::string::npos; at = traps.find("DIR", at))
        traps.replace(at, 3, dir);
    postgres->Execute("postgres", "CREATE ROLE planter");
    postgres->Execute("postgres", "CREATE DATABASE planted OWNER planter");
    postgres->Execute("planted", "SET ROLE planter; CREATE TABLE notes (id integer);"
                                 "CREATE SCHEMA elsewhere; CREATE TABLE elsewhere.remote (id integer);" + traps);

    ProposeServer(postgres->Uri("postgres"));
    std::vector<std::string> listed;
    std::string remote, notes;
    user_steps::ConnectToProposedServer();
    user_steps::ChooseDatabase("planted");
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&listed] { listed = ListEntries(Active(), CTL_TABLE_LIST); });
    w32::robot::Key("Return");  // the first entry, elsewhere.remote
    ReadBox(&remote);
    user_steps::ChooseTable("notes");
    ReadBox(&notes);
    user_steps::Exit();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(w32::robot::UsedUp());

    EXPECT_EQ(listed, (std::vector<std::string>{"elsewhere.remote", "notes"}));
    EXPECT_EQ(remote, user_steps::kMainActive);
    EXPECT_EQ(notes, user_steps::kMainActive);
    for (const char *marker : {"unnest.fired", "concat.fired"})
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + marker)) << marker << ": the owner's code ran as the superuser";

    // Both traps are armed: a query that names them without a schema runs them.
    postgres->Execute("planted", "SELECT unnest('{a}'::name[]), 'a'::name || 'b'");
    for (const char *marker : {"unnest.fired", "concat.fired"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + marker)) << marker;
}

}  // namespace
