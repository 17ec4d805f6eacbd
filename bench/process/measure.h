// Whole processes timed from spawn to exit, with their peak resident memory.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvo_bench {

struct Command {
    std::string label;                         // as shown in the results
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;    // added to ours
    int runs = 0;                              // 0: the run's count; else fixed, with no warm-up
};

struct Sample {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;  // exit status, or -1 when killed by a signal
};

// The small program that runs each command (bench_spawn, set once).
std::string &SpawnHelperPath();
const std::string &SpawnHelper();

// Runs the command through bench_spawn, which times it from fork to exit;
// stdout goes to /dev/null and stderr to errorLog.
Sample Measure(const Command &command, const std::string &errorLog);

struct Summary {
    std::vector<Sample> samples;
    double Median() const;
    double Min() const;
    double Max() const;
    long PeakKiB() const;  // the largest of the runs
};

}  // namespace korvo_bench
