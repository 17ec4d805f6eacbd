// W32_SCRIPT: user input from a file, one action a line, each taken when
// the program next waits for input.
#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <string>

#include "automation/actions.h"
#include "automation/script.h"
#include "core/message.h"

namespace w32 {
namespace {

std::deque<Action> &Pending() {
    static std::deque<Action> pending;
    return pending;
}

[[noreturn]] void Stop(const std::string &message) {
    fflush(stdout);
    fprintf(stderr, "W32_SCRIPT: %s\n", message.c_str());
    fflush(stderr);
    _Exit(2);
}

}  // namespace

bool LoadScript(const char *path) {
    // Read with stdio: a stream of the C++ library would build its locale
    // at start-up, a tenth of the instructions of a start to Alt+F4.
    FILE *in = fopen(path, "rb");
    if (in == nullptr) Stop(std::string("cannot read ") + path);
    std::string text;
    char chunk[8192];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, got);
    fclose(in);
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        Action a;
        std::string error;
        std::string where = std::string(path) + ":" + std::to_string(number);
        if (!ParseScriptLine(line, &a, &error)) Stop(where + ": " + error + ": " + line);
        if (a.kind == Action::None) continue;
        a.source = where;
        Pending().push_back(a);
    }
    IdleFeeder feeder;
    feeder.feed = [] {
        auto &q = Pending();
        if (q.empty()) return false;
        Action a = q.front();
        q.pop_front();
        std::string error;
        if (!RunAction(a, q, &error)) Stop(a.source + ": " + error);
        return true;
    };
    feeder.exhausted = [] {
        fflush(stdout);
        fprintf(stderr, "W32_SCRIPT: the script is used up and the program waits for input\n");
        fflush(stderr);
        _Exit(3);
    };
    SetIdleFeeder(feeder);
    return true;
}

}  // namespace w32
