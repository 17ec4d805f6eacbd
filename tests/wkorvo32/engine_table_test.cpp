// The engine table itself: which engine claims which server name, and
// where the name points; a name that none claims gives the message that
// names every engine's forms; and a new engine is its folder and one line.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_common/connection.h"
#include "front/engine_table.h"
#include "front/server_name.h"
#include "program_names.h"

namespace korvo {

// GoogleTest finds this by argument-dependent lookup, which does not look into an unnamed
// namespace, so it stands outside the one below. A failed comparison of hosts then reads "h1 port
// 5433" instead of raw bytes.
void PrintTo(const NetworkHost &host, std::ostream *out) { *out << host.host << " port " << host.port; }

namespace {

// One typed name and what must come of it. Where engine is null, the fields after it are not read;
// directory is compared for a SQLite target only, uri and hosts for a network target only.
struct Claim {
    // Becomes the end of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char *label;
    std::string typed;
    const char *engine;     // null: claimed by none
    std::string directory;  // SQLite
    std::string uri;
    // In the order typed. A host typed without a port has an empty one here, not the engine's
    // default.
    std::vector<NetworkHost> hosts;
};

class EngineTable : public testing::TestWithParam<Claim> {
protected:
    // Runs before each case, so that "~/db" gives "/home/someone/db" whatever account runs the
    // tests.
    void SetUp() override { setenv("HOME", "/home/someone", 1); }
};

TEST_P(EngineTable, claims_the_name_for_one_engine_or_none) {
    const Claim &c = GetParam();
    if (c.engine == nullptr) {
        try {
            // Must throw: the line after it is reached only when some engine took the name. An
            // exception of another type passes the handler by and fails the case in GoogleTest.
            ClaimServerName(c.typed);
            ADD_FAILURE() << c.typed << " was claimed";
        } catch (const Failure &failure) {
            // The whole text is compared, so an unknown scheme, a blank name and a port past 65535
            // in a list all have to give the same message.
            EXPECT_EQ(failure.text, korvo_test::kAcceptedForms);
        }
        return;
    }
    ClaimedName claimed = ClaimServerName(c.typed);
    ASSERT_NE(claimed.engine, nullptr);
    EXPECT_STREQ(claimed.engine->description->name, c.engine);
    // The target's type decides which fields are compared. If it is neither of the two types,
    // std::get below throws and the case fails.
    if (auto *sqlite = std::get_if<SqliteTarget>(&claimed.target)) {
        EXPECT_EQ(sqlite->directory, c.directory);
        EXPECT_EQ(claimed.engine->connect != nullptr, true) << "SQLite is linked in";
    } else {
        const auto &network = std::get<NetworkTarget>(claimed.target);
        EXPECT_EQ(network.uri, c.uri);
        EXPECT_EQ(network.hosts, c.hosts);
        EXPECT_EQ(network.port, "") << "the port of the name is the host's";
    }
}

// Among the rows, "h1:5433,[::1],h3:5435" gives three hosts, the middle one without its brackets
// and with an empty port. One bad entry refuses the whole list: "h1:5432,h2:99999" is claimed by
// none, though its first host is good.
INSTANTIATE_TEST_SUITE_P(
    Names, EngineTable,
    testing::Values(
        Claim{"sqlite_prefix", "sqlite:data", "SQLite", "data", "", {}},
        Claim{"absolute_path", "  /srv/db  ", "SQLite", "/srv/db", "", {}},
        Claim{"relative_path", "../db", "SQLite", "../db", "", {}},
        Claim{"home_path", "~/db", "SQLite", "/home/someone/db", "", {}},
        Claim{"bare_host", "db.example", "PostgreSQL", "", "", {{"db.example", ""}}},
        Claim{"host_and_port", "10.0.0.1:5433", "PostgreSQL", "", "", {{"10.0.0.1", "5433"}}},
        Claim{"ipv6_and_port", "[::1]:6000", "PostgreSQL", "", "", {{"::1", "6000"}}},
        Claim{"several_hosts", "h1:5433,[::1],h3:5435", "PostgreSQL", "", "",
              {{"h1", "5433"}, {"::1", ""}, {"h3", "5435"}}},
        Claim{"postgresql_uri", "postgresql://u@h/db", "PostgreSQL", "", "postgresql://u@h/db", {}},
        Claim{"postgresql_uri_of_several_hosts", "postgresql://h1:1,h2:2/db", "PostgreSQL", "",
              "postgresql://h1:1,h2:2/db", {}},
        Claim{"postgres_uri", "postgres://h", "PostgreSQL", "", "postgres://h", {}},
        Claim{"mariadb", "mariadb://h:3307/", "MariaDB", "", "", {{"h", "3307"}}},
        Claim{"mysql", "mysql://[::1]", "MariaDB", "", "", {{"::1", ""}}},
        Claim{"mariadb_of_several_hosts", "mariadb://a:3307,b,c:3309", "MariaDB", "", "",
              {{"a", "3307"}, {"b", ""}, {"c", "3309"}}},
        Claim{"empty_sqlite", "sqlite:", nullptr, "", "", {}},
        Claim{"mariadb_with_database", "mariadb://h/db", nullptr, "", "", {}},
        Claim{"empty_host_in_a_list", "h1,,h2", nullptr, "", "", {}},
        Claim{"list_ending_in_a_comma", "mariadb://h1:3307,", nullptr, "", "", {}},
        Claim{"bad_port_in_a_list", "h1:5432,h2:99999", nullptr, "", "", {}},
        Claim{"unknown_scheme", "ftp://host", nullptr, "", "", {}},
        Claim{"blank", "  ", nullptr, "", "", {}}),
    [](const testing::TestParamInfo<Claim> &info) { return std::string(info.param.label); });

TEST(EngineList, every_engine_has_a_name_forms_a_claim_and_a_way_to_connect) {
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(Engines().empty());
    std::string forms = AcceptedForms();
    for (const Engine &engine : Engines()) {
        ASSERT_NE(engine.description, nullptr) << engine.folder;
        EXPECT_NE(engine.description->claims, nullptr) << engine.folder;
        // Each engine's forms must stand unchanged, as one run of text, within the joined message.
        EXPECT_NE(forms.find(engine.description->forms), std::string::npos) << engine.folder;
    }
}


// An engine is its folder and one line: the build's list of engines
// (wkorvo32/engines.cmake) is the table the front walks, every folder of
// the list has the files every engine has, an engine that is not built in
// is a module exporting the one entry every module exports, and neither
// the front, the engines' common code nor the library's, the package's or
// the Windows build's files name an engine's folder.
std::vector<std::string> ListedEngines() {
    std::vector<std::string> folders;
    std::stringstream list(KORVO_ENGINES);
    // Splits at commas: "a,b" gives two folders, an empty list none, and a comma at the end adds
    // no empty folder.
    for (std::string folder; std::getline(list, folder, ',');) folders.push_back(folder);
    return folders;
}

// Reads the whole file at once; a path that cannot be opened gives an empty string, not an error.
std::string TextOf(const std::filesystem::path &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::filesystem::path kLibrarySources = std::filesystem::path(KORVO_SOURCE_DIR) / "wkorvo32";

TEST(NewEngine, the_table_is_the_builds_list_in_its_order) {
    std::vector<std::string> table;
    for (const Engine &engine : Engines()) table.push_back(engine.folder);
    // Compared as vectors, so a different order fails just as a missing or repeated folder does.
    EXPECT_EQ(table, ListedEngines());
}

TEST(NewEngine, every_folder_with_a_description_is_listed_and_has_every_engines_files) {
    std::vector<std::string> listed = ListedEngines();
    for (const auto &entry : std::filesystem::directory_iterator(kLibrarySources)) {
        // A description.cpp is what marks a folder as an engine's; other entries of the directory
        // are passed over.
        if (!std::filesystem::exists(entry.path() / "description.cpp")) continue;
        std::string folder = entry.path().filename().string();
        EXPECT_NE(std::find(listed.begin(), listed.end(), folder), listed.end()) << folder << " is not listed";
    }
    // The other direction: a listed folder that does not exist fails here, once for each file.
    for (const std::string &folder : listed) {
        for (const char *file : {"engine.h", "engine.cmake", "description.cpp", "connect.cpp", "listings.cpp",
                                 "errors.cpp", "types.cpp"})
            EXPECT_TRUE(std::filesystem::exists(kLibrarySources / folder / file)) << folder << "/" << file;
    }
}

TEST(NewEngine, an_engine_not_built_in_is_a_module_with_the_one_entry) {
    for (const Engine &engine : Engines()) {
        // A null connect marks an engine that is not linked in; the others have no module to load.
        if (engine.connect != nullptr) continue;
        std::string path = std::string(KORVO_LIBRARY_DIR) + "/" + ModuleFile(engine);
        // RTLD_NOW resolves the module's symbols at once, so one that is undefined fails here and
        // not at a later call. RTLD_LOCAL keeps the symbols of one module from serving the next.
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // Stops the test, because dlsym with a null handle may search the program itself instead
        // of the module.
        ASSERT_NE(module, nullptr) << dlerror();
        EXPECT_NE(dlsym(module, kModuleEntry), nullptr) << path;
        dlclose(module);
    }
}

TEST(NewEngine, no_shared_file_names_an_engine_folder) {
    std::vector<std::filesystem::path> shared = {
        kLibrarySources / "CMakeLists.txt",
        std::filesystem::path(KORVO_SOURCE_DIR) / "packaging" / "CMakeLists.txt",
        std::filesystem::path(KORVO_SOURCE_DIR) / "windows" / "CMakeLists.txt",
    };
    // Takes the entries directly in the two folders and does not go down into subfolders.
    for (const char *folder : {"front", "engine_common"})
        for (const auto &entry : std::filesystem::directory_iterator(kLibrarySources / folder))
            shared.push_back(entry.path());
    for (const std::string &folder : ListedEngines()) {
        // A path into the folder, an include of it or a name of its namespace.
        std::regex named("(^|[^A-Za-z0-9_])" + folder + "(/|::)");
        // The character before the folder's name must not be part of a word: for a folder "abc",
        // "abc/engine.h" in quotes and "abc::" match, while "my_abc/" does not. The name goes into
        // the pattern as it is, so it must hold no character special to a regex.
        for (const std::filesystem::path &path : shared)
            EXPECT_FALSE(std::regex_search(TextOf(path), named)) << path.string() << " names " << folder;
    }
}

}  // namespace
}  // namespace korvo
