// The robot API over the same actions as W32_SCRIPT.
#include <w32_robot.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "automation/actions.h"
#include "automation/png_writer.h"
#include "core/desktop.h"
#include "core/message.h"
#include "core/window.h"
#include "display/backend.h"

namespace w32::robot {
namespace {

// Shared by the step functions and Run. Steps are dropped when a run ends and usedUp is reset when
// one starts, while the failure handler stays until OnFailure replaces it.
struct RobotState {
    std::deque<Action> steps;
    bool usedUp = false;
    std::function<void(const std::string &)> failure;
};

RobotState &Robot() {
    // Built on first use, so steps may be queued even from the initializers of other globals.
    static RobotState r;
    return r;
}

void Push(Action a) { Robot().steps.push_back(std::move(a)); }

Action Make(Action::Kind kind, std::string text = {}, int x = 0, int y = 0) {
    Action a;
    a.kind = kind;
    a.text = std::move(text);
    a.x = x;
    a.y = y;
    a.source = "robot";
    return a;
}

// Returns when a handler is set, and the run then goes on with the next step; without one the
// process aborts.
void Fail(const std::string &message) {
    if (Robot().failure) {
        Robot().failure(message);
        return;
    }
    fprintf(stderr, "robot: %s\n", message.c_str());
    abort();
}

}  // namespace

void Key(const std::string &spec) { Push(Make(Action::Key, spec)); }
void Type(const std::string &text) { Push(Make(Action::Type, text)); }
void Click(int x, int y) { Push(Make(Action::Click, {}, x, y)); }
void ClickControl(int id) { Push(Make(Action::ClickControl, {}, id)); }
void Menu(const std::string &popup, const std::string &item) {
    Action a = Make(Action::Menu, popup);
    a.text2 = item;
    Push(a);
}
void Resize(int width, int height) { Push(Make(Action::Resize, {}, width, height)); }
void Minimize() { Push(Make(Action::Minimize)); }
void Restore() { Push(Make(Action::Restore)); }
void Close() { Push(Make(Action::Close)); }
void Snapshot(const std::string &pngPath) { Push(Make(Action::Snapshot, pngPath)); }
void Dump(const std::string &path) { Push(Make(Action::Dump, path)); }
void Then(std::function<void()> step) {
    Action a = Make(Action::Check);
    a.check = std::move(step);
    Push(a);
}
void ClearSteps() { Robot().steps.clear(); }
void OnFailure(std::function<void(const std::string &)> handler) { Robot().failure = std::move(handler); }
bool UsedUp() { return Robot().usedUp; }

int Run(WinMainProc winMain, const char *commandLine, int showCommand) {
    // The steps are left alone here, because they are queued before Run is called.
    Robot().usedUp = false;
    IdleFeeder feeder;
    feeder.feed = [] {
        auto &q = Robot().steps;
        if (q.empty()) return false;
        // The step is copied and removed before it runs: RunAction may put a follow-up at the
        // front, and a check may itself add or clear steps.
        Action a = q.front();
        q.pop_front();
        std::string error;
        if (!RunAction(a, q, &error)) Fail(error);
        return true;
    };
    feeder.exhausted = [] {
        Robot().usedUp = true;
        PostQuitMessage(3);
    };
    SetIdleFeeder(feeder);
    // WinMain takes a writable string, so it gets a copy that lives until it returns.
    std::string line = commandLine ? commandLine : "";
    int result = winMain(GetModuleHandleA(nullptr), nullptr, line.data(), showCommand);
    ClearIdleFeeder();
    // A program that quits early leaves steps behind, which would otherwise run in the next test.
    Robot().steps.clear();
    return result;
}

std::string DumpTree() { return DumpWindowTree(); }

COLORREF ScreenPixel(int x, int y) {
    const Surface &s = ComposeVirtualScreen();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
    return ColorRefFromPixel(s.Row(y)[x]);
}

// Reads from the surface of the top-level window, so the point is shifted by the window's origin
// there and by its client offset. With origin 10,40 and offset 2,2 the point 5,5 is read at 17,47.
COLORREF ClientPixel(HWND window, int x, int y) {
    Window *w = WindowFromHandle(window);
    if (w == nullptr) return CLR_INVALID;
    RECT c = ClientRect(w);
    POINT p{x, y};
    if (!PtInRect(&c, p)) return CLR_INVALID;
    Window *top = TopLevelOf(w);
    POINT o = WindowOriginOnSurface(w);
    RECT inWindow = ClientRectInWindow(w);
    int sx = o.x + inWindow.left + x, sy = o.y + inWindow.top + y;
    // A child may reach beyond its top-level window, where there is no pixel to read.
    if (sx < 0 || sy < 0 || sx >= top->surface->width || sy >= top->surface->height) return CLR_INVALID;
    return ColorRefFromPixel(top->surface->Row(sy)[sx]);
}

bool SaveScreen(const std::string &pngPath) { return WriteSurfacePng(ComposeVirtualScreen(), pngPath.c_str()); }

}  // namespace w32::robot
