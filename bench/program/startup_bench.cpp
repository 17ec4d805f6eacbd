// The whole program on the headless display: from exec to the first
// painted main window, and out (Alt+F4 at the first idle point).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// posix_spawn passes this environment to the child, so the setenv calls below reach the program.
extern char **environ;

static void BM_StartToFirstPaintAndExit(benchmark::State &state) {
    std::string script = "/tmp/wkorvors-bench-startup.w32";
    if (FILE *f = std::fopen(script.c_str(), "w")) {
        std::fputs("key Alt+F4\n", f);
        std::fclose(f);
    }
    // Set before the loop because each child copies the environment when it is spawned; the final
    // 1 replaces a value inherited from the shell.
    setenv("W32_SCRIPT", script.c_str(), 1);
    setenv("W32_BACKEND", "headless", 1);
    setenv("LD_LIBRARY_PATH", WKORVO32_DIR, 1);
    char *argv[] = {const_cast<char *>(WKORVORS_EXE), nullptr};
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, WKORVORS_EXE, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A crash or a non-zero exit ends the benchmark, so that an early death is not counted as
        // a fast start.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end with 0");
            break;
        }
    }
}
// The work happens in a child process, whose CPU time this process is not charged for, so
// wall-clock time is used.
BENCHMARK(BM_StartToFirstPaintAndExit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Baseline: the cost of spawning and reaping a trivial process, which the start-up figure also
// contains.
static void BM_BareProcess(benchmark::State &state) {
    char *argv[] = {const_cast<char *>("/bin/true"), nullptr};
    for (auto _ : state) {
        pid_t pid;
        posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, environ);
        int status;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
