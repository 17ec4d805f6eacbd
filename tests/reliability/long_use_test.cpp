// Long use: Connect, the database, Table and the sheet, over and over,
// against SQLite and PostgreSQL; descriptors, memory and the library's
// handles stay flat.  REL_SQLITE_ROUNDS and REL_POSTGRES_ROUNDS set the
// number of rounds (10,000 and 1,000 by default).
#include <cstdio>
#include <vector>

#include "postgres_server.h"
#include "real_program_fixture.h"
#include "sqlite_files.h"
#include "use_figures.h"
#include "user_steps.h"

using reliability::Figures;

namespace {

#ifndef REL_ROUNDS_DIVISOR
#define REL_ROUNDS_DIVISOR 1  // the sanitized build runs a fifth
#endif

int Rounds(const char *variable, int fallback) {
    const char *value = std::getenv(variable);
    return value != nullptr ? std::atoi(value) : fallback / REL_ROUNDS_DIVISOR;
}

class LongUseTest : public RealProgramTest {
protected:
    // Runs the rounds with ten measurements between them.
    std::vector<Figures> RunRounds(const std::string &server, int rounds) {
        ProposeServer(server);
        std::vector<Figures> samples;
        int every = rounds >= 10 ? rounds / 10 : 1;
        for (int i = 0; i < rounds; ++i) {
            user_steps::ConnectToProposedServer();
            w32::robot::Key("Return");
            w32::robot::Menu("Database", "Table...");
            w32::robot::Key("Return");
            if ((i + 1) % every == 0)
                w32::robot::Then([&samples, server] { samples.push_back(reliability::Measure(server)); });
        }
        w32::robot::Then([this] { sheetShown = IsWindowEnabled(GetForegroundWindow()) != 0; });
        user_steps::Exit();
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_FALSE(w32::robot::UsedUp());
        return samples;
    }

    static void Report(const char *engine, int rounds, const std::vector<Figures> &samples) {
        std::printf("%s, %d rounds:\n", engine, rounds);
        for (size_t i = 0; i < samples.size(); ++i)
            std::printf("  after %zu/10: RSS %ld kB, descriptors %d, next handle %d\n", i + 1, samples[i].rssKb,
                        samples[i].fds, samples[i].nextHandle);
    }

    // Flat: the same descriptors and handles throughout, and memory that
    // grows by less than 2 MB over the second half.  AddressSanitizer
    // holds freed memory back (up to 256 MB) before reusing it, so there
    // memory is left to LeakSanitizer's check at exit.
    static void ExpectFlat(const std::vector<Figures> &samples) {
        ASSERT_EQ(samples.size(), 10u);
        for (const Figures &f : samples) {
            EXPECT_EQ(f.fds, samples[0].fds);
            EXPECT_EQ(f.nextHandle, 1) << "the program holds one connection; the probe's is the next";
        }
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(samples[9].rssKb - samples[4].rssKb, 2048);
#endif
    }

    bool sheetShown = false;
};

}  // namespace

TEST_F(LongUseTest, sqlite_rounds_keep_descriptors_memory_and_handles_flat) {
    std::string server = TestPath("server");
    reliability::FreshDirectory(server);
    korvo_test::ExecuteSqlite(server + "/shop", "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL,"
                                                " price DECIMAL(10,2));");
    int rounds = Rounds("REL_SQLITE_ROUNDS", 10000);
    std::vector<Figures> samples = RunRounds(server, rounds);
    Report("SQLite", rounds, samples);
    ExpectFlat(samples);
    EXPECT_TRUE(sheetShown);
}

TEST_F(LongUseTest, postgresql_rounds_keep_descriptors_memory_and_handles_flat) {
    korvo_test::PostgresServer postgres;
    postgres.Start();
    postgres.Execute("postgres", "CREATE TABLE items (id serial PRIMARY KEY, name varchar(40) NOT NULL, price numeric)");
    int rounds = Rounds("REL_POSTGRES_ROUNDS", 1000);
    std::vector<Figures> samples = RunRounds(postgres.Uri("postgres"), rounds);
    Report("PostgreSQL", rounds, samples);
    ExpectFlat(samples);
    EXPECT_TRUE(sheetShown);
}
