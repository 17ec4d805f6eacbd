// Parsing and carrying out automation actions.
//
// Index:
//   script line parser
//   keys and text
//   clicks and window actions
//   the window tree dump
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "automation/actions.h"
#include "automation/png_writer.h"
#include "core/menubar.h"
#include "core/desktop.h"
#include "core/message.h"
#include "core/window.h"
#include "display/backend.h"
#include "gdi/mnemonic.h"
#include "gdi/trace.h"

namespace w32 {
namespace {

// ---- script line parser ---------------------------------------------------------

// Splits into words; "quoted strings" with \" and \\ escapes are one word.
bool SplitWords(const std::string &line, std::vector<std::string> *words, std::vector<bool> *quoted,
                std::string *error) {
    // One pass over the line fills two parallel vectors: quoted[n] tells whether words[n] was
    // written in quotes. On false both may hold the words read before the error, so callers drop
    // them.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens quoted text only at the start of a word. Inside a bare word it is an
        // ordinary character: ab"c d" gives the two words ab"c and d".
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash at the very end of the line has nothing to escape and is taken as
                // itself; the text is then still open, so the line fails as unterminated.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    word += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                *error = "unterminated quoted text";
                return false;
            }
            // An empty pair of quotes still counts as a word, so an empty argument keeps its place
            // in the word count. No blank is needed after the closing quote: "a"b gives two words.
            words->push_back(word);
            quoted->push_back(true);
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
            words->push_back(word);
            quoted->push_back(false);
        }
    }
    return true;
}

// Reads an optional minus and decimal digits, with nothing before or after. The limit of ten
// characters includes the sign, so results run from -999999999 to 2147483647 and the long long sum
// cannot overflow. On false *out keeps its old value.
bool ParseInt(const std::string &s, int *out) {
    if (s.empty() || s.size() > 10) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-') {
        neg = true;
        i = 1;
    }
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
    }
    if (v > 0x7fffffffLL) return false;
    *out = int(neg ? -v : v);
    return true;
}

// ---- keys ------------------------------------------------------------------------

struct KeyName {
    const char *name;
    UINT vk;
};
// Searched in order without regard to case. Several names may share one key, as Return and Enter
// do. Letters and digits are not listed, since KeyOfName derives their codes.
const KeyName kKeys[] = {
    {"Return", VK_RETURN}, {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Esc", VK_ESCAPE}, {"Tab", VK_TAB},
    {"Space", VK_SPACE}, {"BackSpace", VK_BACK}, {"Backspace", VK_BACK}, {"Delete", VK_DELETE},
    {"Insert", VK_INSERT}, {"Home", VK_HOME}, {"End", VK_END}, {"PageUp", VK_PRIOR}, {"Prior", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"Next", VK_NEXT}, {"Up", VK_UP}, {"Down", VK_DOWN}, {"Left", VK_LEFT},
    {"Right", VK_RIGHT}, {"Shift", VK_SHIFT}, {"Ctrl", VK_CONTROL}, {"Control", VK_CONTROL}, {"Alt", VK_MENU},
    {"F1", VK_F1}, {"F2", VK_F2}, {"F3", VK_F3}, {"F4", VK_F4}, {"F5", VK_F5}, {"F6", VK_F6}, {"F7", VK_F7},
    {"F8", VK_F8}, {"F9", VK_F9}, {"F10", VK_F10}, {"F11", VK_F11}, {"F12", VK_F12},
};

// Tries the named keys first, then a single letter or digit, whose virtual key code equals its
// upper-case ASCII code. Both "a" and "A" therefore give 'A'; Shift has to be named in the spec.
// On false *vk is not set.
bool KeyOfName(const std::string &name, UINT *vk) {
    for (const KeyName &k : kKeys) {
        if (strcasecmp(k.name, name.c_str()) == 0) {
            *vk = k.vk;
            return true;
        }
    }
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) {
            *vk = UINT(std::toupper(c));
            return true;
        }
        if (std::isdigit(c)) {
            *vk = c;
            return true;
        }
    }
    return false;
}

// Adds one press or release to the input queue. Nothing reaches a window here; the program gets
// the key when it next takes input.
void PushKey(UINT vk, bool down) {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = vk;
    e.down = down;
    QueueInput(e);
}

// Splits "Shift+Tab" into its modifiers and key; false when unknown.
bool ParseKeySpec(const std::string &spec, std::vector<UINT> *keys) {
    // The condition admits start == size so that a trailing plus is seen: "Shift+" leaves an empty
    // last part, which KeyOfName refuses. An empty spec fails the same way. On false, keys may
    // already hold the parts read so far.
    size_t start = 0;
    while (start <= spec.size()) {
        size_t plus = spec.find('+', start);
        std::string part = spec.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        // "Ctrl++" names the plus key.
        if (part.empty() && plus != std::string::npos && plus + 1 == spec.size()) part = "+";
        UINT vk;
        if (part == "+") {
            vk = VK_OEM_PLUS;
        } else if (!KeyOfName(part, &vk)) {
            return false;
        }
        keys->push_back(vk);
        // With "Ctrl++" the second plus is the key itself, not a separator. Going on from it would
        // read one more, empty part and refuse the spec.
        if (plus == std::string::npos || part == "+") break;
        start = plus + 1;
    }
    return !keys->empty();
}

// The key that types a character and whether Shift must be held with it.
struct CharKey {
    UINT vk;
    bool shift;
};

// Finds the key stroke for one character as on a US keyboard: 'a' is the A key alone, 'A' the same
// key with Shift. False means no key is known for it, and QueueText then sends the byte itself.
bool KeyForChar(char c, CharKey *out) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
        *out = {UINT(std::toupper(u)), bool(std::isupper(u))};
        return true;
    }
    if (std::isdigit(u)) {
        *out = {u, false};
        return true;
    }
    static const struct {
        char c;
        UINT vk;
        bool shift;
    } table[] = {
        {' ', VK_SPACE, false},     {'\n', VK_RETURN, false},   {'\t', VK_TAB, false},      {';', VK_OEM_1, false},
        {':', VK_OEM_1, true},      {'=', VK_OEM_PLUS, false},  {'+', VK_OEM_PLUS, true},   {',', VK_OEM_COMMA, false},
        {'<', VK_OEM_COMMA, true},  {'-', VK_OEM_MINUS, false}, {'_', VK_OEM_MINUS, true},  {'.', VK_OEM_PERIOD, false},
        {'>', VK_OEM_PERIOD, true}, {'/', VK_OEM_2, false},     {'?', VK_OEM_2, true},      {'`', VK_OEM_3, false},
        {'~', VK_OEM_3, true},      {'[', VK_OEM_4, false},     {'{', VK_OEM_4, true},      {'\\', VK_OEM_5, false},
        {'|', VK_OEM_5, true},      {']', VK_OEM_6, false},     {'}', VK_OEM_6, true},      {'\'', VK_OEM_7, false},
        {'"', VK_OEM_7, true},      {')', '0', true},           {'!', '1', true},           {'@', '2', true},
        {'#', '3', true},           {'$', '4', true},           {'%', '5', true},           {'^', '6', true},
        {'&', '7', true},           {'*', '8', true},           {'(', '9', true},
    };
    for (const auto &t : table) {
        if (t.c == c) {
            *out = {t.vk, t.shift};
            return true;
        }
    }
    return false;
}

// An 'A' becomes Shift down, A down, A up, Shift up, so each character leaves Shift released for
// the next. Bytes without a key go out as Char events, one per byte, so a character of two UTF-8
// bytes makes two events.
void QueueText(const std::string &text) {
    for (char c : text) {
        CharKey k;
        if (KeyForChar(c, &k)) {
            if (k.shift) PushKey(VK_SHIFT, true);
            PushKey(k.vk, true);
            PushKey(k.vk, false);
            if (k.shift) PushKey(VK_SHIFT, false);
        } else {
            InputEvent e;
            e.kind = InputEvent::Char;
            e.byte = static_cast<unsigned char>(c);
            QueueInput(e);
        }
    }
}

// ---- clicks and window actions ---------------------------------------------------

// The screen point of a point of `window`'s client area, held to the
// screen as the cursor is (SetCursorPos does the same): any whole numbers a
// script gives stay clear of overflow.
POINT ClientPointOnScreen(HWND window, int x, int y) {
    POINT origin = ClientOriginOnScreen(WindowFromHandle(window));
    SIZE screen = ScreenSize();
    // std::clamp needs its lower bound not to exceed the upper, so the inner max keeps the range
    // valid even for a screen of size 0. On a screen 1024 wide, a sum of 5000 becomes 1023 and -5
    // becomes 0.
    auto onScreen = [](long long v, long long extent) { return LONG(std::clamp(v, 0LL, std::max(0LL, extent - 1))); };
    return POINT{onScreen(origin.x + (long long)x, screen.cx), onScreen(origin.y + (long long)y, screen.cy)};
}

// The move comes first so that the pointer is already at the point when the button goes down. All
// three events carry the same screen point.
void QueueClick(POINT screen) {
    InputEvent e;
    e.pt = screen;
    e.kind = InputEvent::MouseMove;
    QueueInput(e);
    e.kind = InputEvent::MouseDown;
    QueueInput(e);
    e.kind = InputEvent::MouseUp;
    QueueInput(e);
}

// Looks through all direct children before going deeper, so a match at this level wins over a
// nested one with the same id. Ids are compared by their low 16 bits, and a match that is not
// shown is passed over, because a user could not click it.
HWND FindControl(HWND parent, int id) {
    Window *p = WindowFromHandle(parent);
    if (p == nullptr) return nullptr;
    for (HWND c : p->children) {
        Window *cw = WindowFromHandle(c);
        if (LOWORD(cw->id) == LOWORD(id) && IsShown(cw)) return c;
    }
    for (HWND c : p->children) {
        HWND found = FindControl(c, id);
        if (found) return found;
    }
    return nullptr;
}

// Halves with whole numbers: a window from 100 to 181 has its centre at 140.
POINT CenterOnScreen(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Set by Minimize and read by Restore: once a window is minimized, the active window may be
// another one or none, so Restore could not find it that way.
HWND g_lastMinimized = nullptr;

}  // namespace

// The whole spec is parsed before anything is queued, so an unknown key leaves no key held down.
// Keys are released in reverse order: "Alt+F4" gives Alt down, F4 down, F4 up, Alt up.
bool QueueKeySpec(const std::string &spec) {
    std::vector<UINT> keys;
    if (!ParseKeySpec(spec, &keys)) return false;
    for (UINT vk : keys) PushKey(vk, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) PushKey(*it, false);
    return true;
}

bool ParseScriptLine(const std::string &line, Action *a, std::string *error) {
    *a = Action{};
    std::vector<std::string> w;
    std::vector<bool> q;
    size_t first = line.find_first_not_of(" \t\r");
    // This test also guarantees that w[0] exists below, since a line with some other first
    // character yields at least one word. A # later in the line is not a comment but part of a
    // word.
    if (first == std::string::npos || line[first] == '#') return true;
    if (!SplitWords(line, &w, &q, error)) return false;
    const std::string &verb = w[0];
    // The count n includes the verb itself, so "click X Y" wants 3.
    auto want = [&](size_t n, const char *usage) {
        if (w.size() != n) {
            *error = std::string("expected: ") + usage;
            return false;
        }
        return true;
    };
    if (verb == "key") {
        if (!want(2, "key SPEC")) return false;
        // The parsed keys are thrown away; the check makes a misspelt key fail while the script is
        // read rather than in the middle of a run. RunAction parses the text again.
        std::vector<UINT> keys;
        if (!ParseKeySpec(w[1], &keys)) {
            *error = "unknown key \"" + w[1] + "\"";
            return false;
        }
        a->kind = Action::Key;
        a->text = w[1];
    } else if (verb == "type") {
        if (!want(2, "type \"TEXT\"") ) return false;
        // The words alone no longer show whether there were quotes, hence the flag from
        // SplitWords.
        if (!q[1]) {
            *error = "type needs its text in double quotes";
            return false;
        }
        a->kind = Action::Type;
        a->text = w[1];
    } else if (verb == "click") {
        if (!want(3, "click X Y") || !ParseInt(w[1], &a->x) || !ParseInt(w[2], &a->y)) {
            // A wrong word count has already set its message through want(), while ParseInt sets
            // none. The test keeps the first message, and it relies on the caller passing in an
            // empty error.
            if (error->empty()) *error = "expected: click X Y with whole numbers";
            return false;
        }
        a->kind = Action::Click;
    } else if (verb == "click-control") {
        // The control id travels in x, where RunAction looks for it.
        if (!want(2, "click-control ID") || !ParseInt(w[1], &a->x)) {
            if (error->empty()) *error = "expected: click-control ID with a whole number";
            return false;
        }
        a->kind = Action::ClickControl;
    } else if (verb == "menu") {
        if (!want(3, "menu \"POPUP\" \"ITEM\"")) return false;
        a->kind = Action::Menu;
        a->text = w[1];
        a->text2 = w[2];
    } else if (verb == "resize") {
        // The sign tests come last because x and y hold the script's values only after both
        // ParseInt calls succeed.
        if (!want(3, "resize W H") || !ParseInt(w[1], &a->x) || !ParseInt(w[2], &a->y) || a->x < 0 || a->y < 0) {
            if (error->empty()) *error = "expected: resize W H with sizes of 0 or more";
            return false;
        }
        a->kind = Action::Resize;
    } else if (verb == "minimize" || verb == "restore" || verb == "close" || verb == "sleep-until-idle") {
        if (!want(1, verb.c_str())) return false;
        a->kind = verb == "minimize"  ? Action::Minimize
                  : verb == "restore" ? Action::Restore
                  : verb == "close"   ? Action::Close
                                      : Action::SleepUntilIdle;
    } else if (verb == "snapshot" || verb == "dump") {
        if (!want(2, verb == "snapshot" ? "snapshot \"FILE.png\"" : "dump \"FILE\"")) return false;
        a->kind = verb == "snapshot" ? Action::Snapshot : Action::Dump;
        a->text = w[1];
    } else {
        *error = "unknown action \"" + verb + "\"";
        return false;
    }
    return true;
}

// Keys, text and clicks are only queued here, and the program handles them after this returns;
// Resize, Minimize and Restore act on the window directly. A step that depends on the effect of a
// queued one must therefore be a separate action, taken at a later idle point.
bool RunAction(const Action &a, std::deque<Action> &queue, std::string *error) {
    HWND active = GetForegroundWindow();
    auto needActive = [&]() {
        if (active == nullptr) *error = "no window is active";
        return active != nullptr;
    };
    switch (a.kind) {
    case Action::None:
    case Action::SleepUntilIdle: return true;
    case Action::Check:
        // Runs in place, so the check sees the state that the earlier steps left. An empty
        // function counts as done.
        if (a.check) a.check();
        return true;
    case Action::Key:
        // Specs from a script were checked when read, but those from the robot are checked here
        // for the first time.
        if (!QueueKeySpec(a.text)) {
            *error = "unknown key \"" + a.text + "\"";
            return false;
        }
        return true;
    case Action::Type: QueueText(a.text); return true;
    case Action::Click: {
        if (!needActive()) return false;
        QueueClick(ClientPointOnScreen(active, a.x, a.y));
        return true;
    }
    case Action::ClickControl: {
        if (!needActive()) return false;
        HWND c = FindControl(active, a.x);
        if (c == nullptr) {
            *error = "the active window has no control " + std::to_string(a.x);
            return false;
        }
        QueueClick(CenterOnScreen(c));
        return true;
    }
    case Action::Menu: {
        if (!needActive()) return false;
        Window *w = WindowFromHandle(active);
        HMENU menu = GetMenu(active);
        int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            char text[256];
            GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            // The name may be given with or without the mnemonic mark, so both "&File" and "File"
            // find the same popup. The first match from the left is taken.
            if (a.text != text && a.text != WithoutPrefixes(text)) continue;
            // The rectangles are indexed by menu position and relative to the window, so its
            // screen origin is added before the click.
            std::vector<RECT> rects = MenuBarItemRects(w, nullptr);
            POINT o = WindowOriginOnScreen(w);
            RECT r = rects[size_t(i)];
            QueueClick(POINT{o.x + (r.left + r.right) / 2, o.y + (r.top + r.bottom) / 2});
            // The popup opens only once the program has handled the click, so choosing the item is
            // left to a second action. It goes to the front of the queue, ahead of the script's
            // next step, which might otherwise act while the menu is still open. The copy keeps
            // both names and the source for messages.
            Action next = a;
            next.kind = Action::MenuItem;
            queue.push_front(next);
            return true;
        }
        *error = "the active window has no menu \"" + a.text + "\"";
        return false;
    }
    case Action::MenuItem: {
        // Follows a Menu action and needs the popup which that click opened. With no popup open,
        // the message is the same as for an unknown item.
        HWND popup = OpenPopupMenuWindow();
        RECT r;
        if (popup == nullptr || !PopupItemRect(popup, a.text2.c_str(), &r)) {
            *error = "menu \"" + a.text + "\" has no item \"" + a.text2 + "\"";
            return false;
        }
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(popup, &p);
        QueueClick(p);
        return true;
    }
    case Action::Resize: {
        if (!needActive()) return false;
        RECT r;
        GetWindowRect(active, &r);
        // The top left corner stays where it is; x and y of the action are the new outer width and
        // height.
        MoveWindow(active, r.left, r.top, a.x, a.y, TRUE);
        return true;
    }
    case Action::Minimize:
        if (!needActive()) return false;
        g_lastMinimized = active;
        SendMessageA(active, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    case Action::Restore: {
        // The remembered window is used only while it is still minimized; otherwise the request
        // goes to the active window.
        HWND target = (g_lastMinimized && IsIconic(g_lastMinimized)) ? g_lastMinimized : active;
        if (target == nullptr) {
            *error = "no window to restore";
            return false;
        }
        SendMessageA(target, WM_SYSCOMMAND, SC_RESTORE, 0);
        return true;
    }
    case Action::Close: {
        if (!needActive()) return false;
        Window *w = WindowFromHandle(active);
        RECT box = CloseBoxRect(w);
        // Without a close box there is nothing to click, so a Close event naming the window is
        // queued in its place.
        if (IsRectEmpty(&box)) {
            InputEvent e;
            e.kind = InputEvent::Close;
            e.window = active;
            QueueInput(e);
            return true;
        }
        POINT o = WindowOriginOnScreen(w);
        QueueClick(POINT{o.x + (box.left + box.right) / 2, o.y + (box.top + box.bottom) / 2});
        return true;
    }
    case Action::Snapshot:
        if (!WriteSurfacePng(ComposeShownScreen(), a.text.c_str())) {
            *error = "cannot write \"" + a.text + "\"";
            return false;
        }
        return true;
    case Action::Dump: {
        FILE *f = fopen(a.text.c_str(), "w");
        std::string tree = DumpWindowTree();
        // A short write counts as failure, and so does a failing fclose below, since buffered data
        // may reach the disk only then.
        if (f == nullptr || fwrite(tree.data(), 1, tree.size(), f) != tree.size()) {
            if (f) fclose(f);
            *error = "cannot write \"" + a.text + "\"";
            return false;
        }
        if (fclose(f) != 0) {
            *error = "cannot write \"" + a.text + "\"";
            return false;
        }
        return true;
    }
    }
    return true;
}

// ---- the window tree dump ------------------------------------------------------

namespace {

std::string Escape(const std::string &s) { return TraceEscape(s.data(), s.size()); }

// A password field's text shows as its asterisks, as on the screen.
std::string ShownText(const Window *w) {
    // The low style bits mean different things in different window classes, so the ES_PASSWORD bit
    // counts only for an EDIT control.
    if (!(w->style & ES_PASSWORD) || strcasecmp(w->cls->name.c_str(), "EDIT") != 0) return w->text;
    size_t characters = 0;
    // Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): a letter of two
    // bytes shows as one asterisk.
    for (unsigned char c : w->text)
        if ((c & 0xC0) != 0x80) ++characters;
    return std::string(characters, '*');
}

// Writes the window's line, then its children two spaces deeper, parents before children. Class
// name and text are appended straight to out, so the fixed buffer holds nothing but numbers and
// cannot cut a long text short.
void DumpOne(HWND h, int depth, std::string &out) {
    Window *w = WindowFromHandle(h);
    RECT r;
    GetWindowRect(h, &r);
    char line[512];
    snprintf(line, sizeof line, "hwnd=0x%08lx class=\"", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(h)));
    out.append(size_t(depth) * 2, ' ');
    out += line;
    out += Escape(w->cls->name);
    out += "\" text=\"";
    out += Escape(ShownText(w));
    // A top-level window reports id 0. The rectangle is in screen coordinates, and enabled
    // reflects the window's own style, not that of its parents.
    snprintf(line, sizeof line, "\" id=%ld style=0x%08lx rect=%ld,%ld,%ld,%ld visible=%d enabled=%d focus=%d\n",
             IsTopLevel(w) ? 0L : long(int(w->id)), static_cast<unsigned long>(w->style), long(r.left),
             long(r.top), long(r.right), long(r.bottom), IsWindowVisible(h) ? 1 : 0,
             (w->style & WS_DISABLED) ? 0 : 1, GetFocus() == h ? 1 : 0);
    out += line;
    for (HWND c : w->children) DumpOne(c, depth + 1, out);
}

}  // namespace

std::string DumpWindowTree() {
    std::string out;
    auto &tops = TopLevelWindows();
    // Goes from the back of the top-level list to its front; dumps that are compared as text
    // depend on this order.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) DumpOne(*it, 0, out);
    return out;
}

}  // namespace w32
