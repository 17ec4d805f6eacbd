// W32_SCRIPT: user input from a file, one action a line, each taken when
// the program next waits for input.
#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <fstream>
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
    std::ifstream in(path, std::ios::binary);
    if (!in) Stop(std::string("cannot read ") + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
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
