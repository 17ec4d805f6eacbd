/*
 * Runs a command through a helper program and collects the time, peak memory and exit status that
 * the helper writes to a file. The helper's path must be stored through SpawnHelperPath before the
 * first Measure. Summary then reduces the collected samples to a median, extremes and a peak.
 */
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char **environ;

namespace korvo_bench {

std::string &SpawnHelperPath() {
    static std::string path;
    return path;
}

const std::string &SpawnHelper() { return SpawnHelperPath(); }

Sample Measure(const Command &command, const std::string &errorLog) {
    std::vector<std::string> envText;
    for (char **e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        // Inherited variables that the command overrides are left out, so that no name appears
        // twice in the environment.
        if (command.env.count(key) == 0) envText.push_back(entry);
    }
    for (const auto &[key, value] : command.env) envText.push_back(key + "=" + value);
    std::vector<char *> envp, argv;
    // The pointers are taken once envText is complete; adding an entry later could move the
    // strings and leave them dangling.
    for (auto &entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string result = errorLog + ".result";
    std::vector<std::string> args = {SpawnHelper(), result};
    args.insert(args.end(), command.argv.begin(), command.argv.end());
    for (auto &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // An old result is removed first, so that a helper that writes nothing cannot pass off the
    // previous run's figures.
    std::remove(result.c_str());
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself instead of setting errno.
    if (failed != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
    int status = 0;
    // This checks the helper's own exit; the command's status arrives as the third number in the
    // result file.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("bench_spawn failed for " + command.argv[0]);
    Sample sample;
    std::ifstream in(result);
    if (!(in >> sample.seconds >> sample.peakKiB >> sample.status))
        throw std::runtime_error("no result from bench_spawn for " + command.argv[0]);
    return sample;
}

namespace {
std::vector<double> Sorted(const std::vector<Sample> &samples) {
    std::vector<double> times;
    for (const Sample &s : samples) times.push_back(s.seconds);
    std::sort(times.begin(), times.end());
    return times;
}
}  // namespace

double Summary::Median() const {
    std::vector<double> t = Sorted(samples);
    if (t.empty()) return 0;
    size_t n = t.size();
    // Times 1, 2 and 3 give 2; times 1, 2, 3 and 4 give 2.5.
    return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
}

double Summary::Min() const {
    std::vector<double> t = Sorted(samples);
    return t.empty() ? 0 : t.front();
}

double Summary::Max() const {
    std::vector<double> t = Sorted(samples);
    return t.empty() ? 0 : t.back();
}

long Summary::PeakKiB() const {
    // Starting from zero makes an empty sample list yield 0, as the other summaries do.
    long peak = 0;
    for (const Sample &s : samples) peak = std::max(peak, s.peakKiB);
    return peak;
}

}  // namespace korvo_bench
