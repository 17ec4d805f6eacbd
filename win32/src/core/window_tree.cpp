// The window tree: parents, owners, children and siblings in z-order,
// walking it, and finding a window by class, title or point.
//
// Index:
//   walking the tree   AllWindows, TopLevelOf
//   relations          IsChild, GetParent, SetParent, GetAncestor, GetWindow
//   finding windows    FindWindowA/ExA, EnumWindows, EnumChildWindows, by point
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/window.h"

namespace w32 {
namespace {

// Lists a window before its descendants, with siblings in the order of `children`. `h` must name a
// live window.
void CollectTree(HWND h, std::vector<HWND> &out) {
    out.push_back(h);
    Window *w = WindowFromHandle(h);
    for (HWND c : w->children) CollectTree(c, out);
}

}  // namespace

// Takes the top-level windows from the bottom of the z-order up, each followed at once by its
// whole subtree. The list is a snapshot: a handle in it can go stale as soon as a window procedure
// runs.
std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    for (HWND h : TopLevelWindows()) CollectTree(h, out);
    return out;
}

// Climbs parent links but not owner links, so an owned popup counts as its own top level. The
// result is null for a null `w`, or when a parent handle on the way no longer resolves.
Window *TopLevelOf(Window *w) {
    while (w != nullptr && w->parent != nullptr) w = WindowFromHandle(w->parent);
    return w;
}

// Searches from the top of the z-order for a shown, enabled window whose chain of owners reaches
// `owner` at any depth. If A owns B and B owns C, and B is disabled, asking for A gives C.
HWND EnabledOwnedWindow(HWND owner) {
    auto &tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window *t = WindowFromHandle(*it);
        if (t == nullptr || !IsShown(t) || (t->style & WS_DISABLED)) continue;
        // Starts at the owner rather than at `t`, so a window does not count as owned by itself.
        for (Window *o = WindowFromHandle(t->owner); o != nullptr; o = WindowFromHandle(o->owner)) {
            if (o->handle == owner) return *it;
        }
    }
    return nullptr;
}

}  // namespace w32

using namespace w32;

extern "C" {

// True for a descendant at any depth. A window is not its own child, and ownership does not count.
BOOL WINAPI IsChild(HWND parent, HWND window) {
    Window *w = WindowFromHandle(window);
    while (w != nullptr && w->parent != nullptr) {
        if (w->parent == parent) return TRUE;
        w = WindowFromHandle(w->parent);
    }
    return FALSE;
}

// The style decides which link is reported: WS_CHILD is tested first, so it wins over WS_POPUP. A
// plain overlapped window gives null even if it has an owner.
HWND WINAPI GetParent(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

// Moves only windows that already have a parent; a top-level window gets null. The rectangle is
// kept, so the same numbers now count from the new parent's client origin.
HWND WINAPI SetParent(HWND child, HWND parent) {
    Window *w = ValidWindow(child);
    if (w == nullptr || w->parent == nullptr) return nullptr;
    Window *p = ValidWindow(parent);
    if (p == nullptr) return nullptr;
    HWND old = w->parent;
    Window *op = WindowFromHandle(old);
    // Erased before it is appended, so that a window given its present parent again is still
    // listed once.
    if (op != nullptr) std::erase(op->children, child);
    w->parent = parent;
    p->children.push_back(child);
    InvalidateClient(w, nullptr, true, true);
    return old;
}

// GA_PARENT gives null for a top-level window, which ends the climb in FocusedDialogChild. GA_ROOT
// follows parents only; other values go on along the owners. For a button in a dialog owned by a
// main window, GA_ROOT gives the dialog and GA_ROOTOWNER the main window.
HWND WINAPI GetAncestor(HWND window, UINT flags) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    if (flags == GA_PARENT) return w->parent;
    Window *top = TopLevelOf(w);
    if (flags == GA_ROOT) return top->handle;
    while (top->owner != nullptr) top = WindowFromHandle(top->owner);
    return top->handle;
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return IsTopLevel(w) ? w->owner : nullptr;
    if (relation == GW_ENABLEDPOPUP) {
        for (HWND t : TopLevelWindows()) {
            Window *tw = WindowFromHandle(t);
            if (tw->owner == window && IsShown(tw) && !(tw->style & WS_DISABLED)) return t;
        }
        return nullptr;
    }
    // Siblings in z-order, top first.
    std::vector<HWND> siblings;
    if (w->parent != nullptr) {
        siblings = WindowFromHandle(w->parent)->children;
    } else {
        // Top-level windows are stored bottom first and children top first. Reversing the former
        // makes `it + 1` the next window below in both cases.
        siblings.assign(TopLevelWindows().rbegin(), TopLevelWindows().rend());
    }
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    // No wrapping at the ends: with siblings A, B, C, the next after B is C, and after C there is
    // null.
    case GW_HWNDNEXT: return (it + 1 < siblings.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != siblings.begin()) ? *(it - 1) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI GetTopWindow(HWND window) {
    if (window == nullptr) return TopLevelWindows().empty() ? nullptr : TopLevelWindows().back();
    return GetWindow(window, GW_CHILD);
}

HWND WINAPI GetDesktopWindow(void) { return nullptr; }

namespace {
// A null class or title matches anything. Class names compare without regard to case, titles
// exactly.
bool Matches(Window *w, LPCSTR className, LPCSTR windowName) {
    if (className != nullptr) {
        if (IS_INTRESOURCE(className)) {
            if (w->cls->atom != LOWORD(reinterpret_cast<ULONG_PTR>(className))) return false;
        } else if (strcasecmp(w->cls->name.c_str(), className) != 0) {
            return false;
        }
    }
    return windowName == nullptr || w->text == windowName;
}
}  // namespace

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    auto &tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window *w = WindowFromHandle(*it);
        // Menu windows are passed over unless their class is asked for by name, so a search by
        // title alone cannot return an open menu. The atom test must precede strcmp, because an
        // atom is not a pointer to text.
        if (w->cls->name == "#32768" && (className == nullptr || IS_INTRESOURCE(className) ||
                                         strcmp(className, "#32768") != 0))
            continue;
        if (Matches(w, className, windowName)) return *it;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

// Looks at one level only: the direct children, or the top-level windows for a null parent.
// Passing the last result as `childAfter` walks through the matches in turn; a `childAfter` that
// is not in the list gives null.
HWND WINAPI FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    std::vector<HWND> list;
    if (parent == nullptr) {
        list.assign(TopLevelWindows().rbegin(), TopLevelWindows().rend());
    } else {
        Window *p = ValidWindow(parent);
        if (p == nullptr) return nullptr;
        list = p->children;
    }
    bool started = childAfter == nullptr;
    for (HWND h : list) {
        if (!started) {
            started = h == childAfter;
            continue;
        }
        if (Matches(WindowFromHandle(h), className, windowName)) return h;
    }
    return nullptr;
}

// Walks a copy, since the callback may create or destroy windows. Those destroyed meanwhile are
// skipped, and new ones are not visited.
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> list(TopLevelWindows().rbegin(), TopLevelWindows().rend());
    for (HWND h : list) {
        if (IsWindow(h) && !proc(h, param)) return FALSE;
    }
    return TRUE;
}

// Visits descendants at all depths, each before its own children, and leaves out the parent
// itself. The list is complete before the first callback runs.
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Window *p = ValidWindow(parent);
    if (p == nullptr) return FALSE;
    std::vector<HWND> list;
    for (HWND c : p->children) CollectTree(c, list);
    for (HWND h : list) {
        if (IsWindow(h) && !proc(h, param)) return FALSE;
    }
    return TRUE;
}

// The point and the children's rectangles are both in the parent's client coordinates. Hidden
// children count too, and grandchildren are not searched. A point in the client area but on no
// child gives the parent itself.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    Window *p = ValidWindow(parent);
    if (p == nullptr) return nullptr;
    RECT c = ClientRect(p);
    if (!PtInRect(&c, point)) return nullptr;
    for (HWND h : p->children) {
        Window *w = WindowFromHandle(h);
        if (PtInRect(&w->rect, point)) return h;
    }
    return parent;
}

HWND WINAPI WindowFromPoint(POINT point) {
    auto &tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window *w = WindowFromHandle(*it);
        if (!IsShown(w)) continue;
        RECT r = w->rect;
        if (!PtInRect(&r, point)) continue;
        // Descend into visible children.
        HWND found = *it;
        // The screen point is converted afresh for each level, because children's rectangles are
        // relative to their parent's client area. With a client origin at (100, 100), the point
        // (130, 150) is tested as (30, 50).
        for (;;) {
            Window *fw = WindowFromHandle(found);
            POINT local = point;
            ScreenToClient(found, &local);
            HWND next = nullptr;
            for (HWND c : fw->children) {
                Window *cw = WindowFromHandle(c);
                if (IsShown(cw) && PtInRect(&cw->rect, local)) {
                    next = c;
                    break;
                }
            }
            if (next == nullptr) return found;
            found = next;
        }
    }
    return nullptr;
}

}  // extern "C"
