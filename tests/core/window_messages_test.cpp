// The messages a window receives when it is shown, moved, sized, hidden
// and closed, in the order Win32 sends them.  Messages sent while the
// window procedure's call to DefWindowProcA runs are indented one step.
#include <gtest/gtest.h>
#include <w32_layer.h>
#include <w32_robot.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> seen;
// The number of DefWindowProcA calls now running, which is also the number of spaces before a
// logged line.
int depth = 0;
bool keepPositionChanged = false;  // the procedure answers WM_WINDOWPOSCHANGED itself
// Null until CreateWindowExA returns, so messages sent during creation are logged as "child".
// CaseMain clears them before the case acts.
HWND mainWindow = nullptr;

// Each word brings its own leading space, so the result can follow a message name directly. Flags
// not listed, such as SWP_NOZORDER, are dropped and need not appear in the expected lines.
std::string Flags(UINT flags) {
    std::string out;
    if (flags & SWP_SHOWWINDOW) out += " show";
    if (flags & SWP_HIDEWINDOW) out += " hide";
    if (flags & SWP_NOMOVE) out += " nomove";
    if (flags & SWP_NOSIZE) out += " nosize";
    return out;
}

void Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    char line[128];
    // The cast is made for every message, but the pointer may be read only in the two WINDOWPOS
    // cases; elsewhere lParam holds something else.
    const WINDOWPOS *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
    switch (message) {
    case WM_SHOWWINDOW: std::snprintf(line, sizeof line, "WM_SHOWWINDOW %d", int(wParam)); break;
    case WM_WINDOWPOSCHANGING:
        std::snprintf(line, sizeof line, "WM_WINDOWPOSCHANGING%s",
                      Flags(pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)).c_str());
        break;
    case WM_WINDOWPOSCHANGED:
        std::snprintf(line, sizeof line, "WM_WINDOWPOSCHANGED%s %d,%d %dx%d", Flags(pos->flags).c_str(), pos->x,
                      pos->y, pos->cx, pos->cy);
        break;
    // The position is that of the client area: a window moved to 60,50 reports 64,73, past the
    // 4-pixel frame and the caption.
    case WM_MOVE: std::snprintf(line, sizeof line, "WM_MOVE %d,%d", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_SIZE:
        // The size is that of the client area too: a 500x400 window loses 4 pixels left, right and
        // below and 23 above, leaving 492x373.
        std::snprintf(line, sizeof line, "WM_SIZE %d %dx%d", int(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_ERASEBKGND: std::snprintf(line, sizeof line, "WM_ERASEBKGND"); break;
    case WM_SYSCOMMAND: std::snprintf(line, sizeof line, "WM_SYSCOMMAND %#x", unsigned(wParam)); break;
    case WM_CLOSE: std::snprintf(line, sizeof line, "WM_CLOSE"); break;
    case WM_DESTROY: std::snprintf(line, sizeof line, "WM_DESTROY"); break;
    case WM_NCDESTROY: std::snprintf(line, sizeof line, "WM_NCDESTROY"); break;
    // Messages outside the list leave no line. WM_PAINT is among them because LoggedProc logs it
    // itself, once BeginPaint has filled in the erase flag.
    default: return;
    }
    seen.push_back(std::string(size_t(depth), ' ') + (window == mainWindow ? "" : "child ") + line);
}

LRESULT CALLBACK LoggedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record(window, message, wParam, lParam);
    // Returning here keeps the message from DefWindowProcA, whose handling of it is what sends
    // WM_MOVE and WM_SIZE.
    if (message == WM_WINDOWPOSCHANGED && keepPositionChanged) return 0;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // Marks the window as painted; without it WM_PAINT would keep coming. An fErase of 0
        // afterwards means the background needs no more erasing.
        BeginPaint(window, &ps);
        seen.push_back(std::string(size_t(depth), ' ') + "WM_PAINT erase " + std::to_string(ps.fErase));
        EndPaint(window, &ps);
        return 0;
    }
    // The default handling can call this procedure again before it returns. Closing nests twice:
    // WM_SYSCOMMAND at 0, WM_CLOSE at 1, WM_DESTROY at 2.
    ++depth;
    LRESULT result = DefWindowProcA(window, message, wParam, lParam);
    --depth;
    return result;
}

struct Case {
    const char *name;
    bool shownFirst;
    std::function<void(HWND)> act;
    std::vector<std::string> expected;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// CaseMain has the fixed signature of WinMain and cannot be handed a case, so the test leaves it
// here before the run.
const Case *current = nullptr;

int WINAPI CaseMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = LoggedProc;
    wc.hInstance = instance;
    // With a class brush the default WM_ERASEBKGND handling does erase, which is why the first
    // case expects "erase 0".
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Logged";
    RegisterClassA(&wc);
    mainWindow = CreateWindowExA(0, "Logged", "Logged", WS_OVERLAPPEDWINDOW, 40, 30, 640, 480, nullptr, nullptr,
                                 instance, nullptr);
    if (current->shownFirst) {
        ShowWindow(mainWindow, SW_SHOW);
        // Has the first paint done now, so that it cannot turn up among the messages of the case.
        UpdateWindow(mainWindow);
    }
    seen.clear();
    current->act(mainWindow);
    // No message loop runs, so the log holds only what was sent directly during act.
    return 0;
}

class WindowMessages : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        w32::ResetLayer();
        w32::robot::ClearSteps();
        seen.clear();
        depth = 0;
        keepPositionChanged = false;
    }
    void TearDown() override { w32::ResetLayer(); }
};

TEST_P(WindowMessages, arrive_in_the_order_win32_sends_them) {
    current = &GetParam();
    EXPECT_EQ(w32::robot::Run(CaseMain), 0);
    EXPECT_EQ(seen, GetParam().expected);
}

// WS_OVERLAPPEDWINDOW: a 4-pixel frame and a 19-pixel caption put the
// client area 4 and 23 pixels inside the window.
const Case kCases[] = {
    {"show_erases_before_it_returns_and_paint_does_not_erase_again", false,
     [](HWND w) {
         ShowWindow(w, SW_SHOW);
         // A marker in the log: what stands before it arrived inside ShowWindow, and the paint
         // after it came from UpdateWindow.
         seen.push_back("ShowWindow returned");
         UpdateWindow(w);
     },
     {"WM_SHOWWINDOW 1", "WM_WINDOWPOSCHANGING show", "WM_ERASEBKGND",
      "WM_WINDOWPOSCHANGED show nomove nosize 40,30 640x480", "ShowWindow returned", "WM_PAINT erase 0"}},
    {"move_sends_wm_move_from_the_default_handling", true, [](HWND w) { MoveWindow(w, 60, 50, 640, 480, TRUE); },
     {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED nosize 60,50 640x480", " WM_MOVE 64,73"}},
    {"size_sends_wm_size_from_the_default_handling", true,
     [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
     {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED nomove 40,30 500x400", " WM_SIZE 0 492x373"}},
    {"maximize_sends_wm_move_then_wm_size", true, [](HWND w) { ShowWindow(w, SW_MAXIMIZE); },
     {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED 0,0 1024x768", " WM_MOVE 4,23", " WM_SIZE 2 1016x741"}},
    {"procedure_that_keeps_wm_windowposchanged_gets_no_wm_move_or_wm_size", true,
     [](HWND w) {
         // Set only now, so the window was first shown with the default handling. The move below
         // changes position and size, so both messages would otherwise follow.
         keepPositionChanged = true;
         MoveWindow(w, 70, 60, 520, 410, TRUE);
     },
     {"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED 70,60 520x410"}},
    {"hide", true, [](HWND w) { ShowWindow(w, SW_HIDE); },
     {"WM_SHOWWINDOW 0", "WM_WINDOWPOSCHANGING hide", "WM_WINDOWPOSCHANGED hide nomove nosize 40,30 640x480"}},
    {"close_hides_without_wm_showwindow_then_destroys", true,
     [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); },
     {"WM_SYSCOMMAND 0xf060", " WM_CLOSE", "  WM_WINDOWPOSCHANGING hide",
      "  WM_WINDOWPOSCHANGED hide nomove nosize 40,30 640x480", "  WM_DESTROY", "  WM_NCDESTROY"}},
    {"destroying_a_visible_child_hides_it_with_wm_showwindow", true,
     [](HWND w) {
         HWND child = CreateWindowExA(0, "Logged", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, w, nullptr, nullptr,
                                      nullptr);
         // Creating a visible child sends messages of its own, which are not part of this case.
         seen.clear();
         DestroyWindow(child);
     },
     {"child WM_SHOWWINDOW 0", "child WM_WINDOWPOSCHANGING hide",
      "child WM_WINDOWPOSCHANGED hide nomove nosize 5,5 50x50", "child WM_DESTROY", "child WM_NCDESTROY"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowMessages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}  // namespace
