// Actions of automation: what a W32_SCRIPT line or a robot call does as
// a user would, taken at the program's next idle point.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

namespace w32 {

struct Action {
    enum Kind {
        None, Key, Type, Click, ClickControl, Menu, MenuItem, Resize, Minimize, Restore, Close,
        Snapshot, Dump, SleepUntilIdle, Check
    } kind = None;
    std::string text;    // key spec, typed text, popup name, file name
    std::string text2;   // menu item
    int x = 0, y = 0;    // click point, control id, size
    std::function<void()> check;
    std::string source;  // where it came from, for messages: "script.txt:3"
};

// Parses one script line.  Blank lines and "#" comments give kind None.
// False, with a message, for a malformed line.
bool ParseScriptLine(const std::string &line, Action *action, std::string *error);

// Carries out one action; false, with a message, when it cannot be done
// (no such control, no active window, a file that cannot be written).
// Actions that continue later (menu) queue their follow-up at the front.
bool RunAction(const Action &action, std::deque<Action> &queue, std::string *error);

// The window tree as `dump` writes it.
std::string DumpWindowTree();

// Key events for a key spec such as "Alt+F4"; false when unknown.
bool QueueKeySpec(const std::string &spec);

}  // namespace w32
