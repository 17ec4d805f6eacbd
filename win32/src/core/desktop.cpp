// What the window core tells the display back-end, and what it does with
// the desktop's reports.
#include "core/desktop.h"

#include <algorithm>

#include "core/window.h"

namespace w32 {

namespace {

bool IsMenuPopup(const Window *w) { return w->cls != nullptr && w->cls->name == "#32768"; }

// The caption between the window menu's icon and the first caption
// button: what moves the window when dragged.
RECT CaptionDragArea(const Window *w) {
    RECT r = CaptionRect(w);
    if (IsRectEmpty(&r)) return RECT{0, 0, 0, 0};
    const RECT icon = SysMenuIconRect(w);
    if (!IsRectEmpty(&icon)) r.left = std::max(r.left, icon.right);
    for (const RECT &box : {CloseBoxRect(w), MaxBoxRect(w), MinBoxRect(w)})
        if (!IsRectEmpty(&box)) r.right = std::min(r.right, box.left);
    return r.right > r.left ? r : RECT{0, 0, 0, 0};
}

}  // namespace

TopLevelView ViewOf(const Window *w) {
    TopLevelView v;
    v.handle = w->handle;
    v.owner = w->owner;
    v.rect = w->rect;
    v.caption = w->text.c_str();
    v.style = w->style;
    v.exStyle = w->exStyle;
    v.dragArea = CaptionDragArea(w);
    v.popupMenu = IsMenuPopup(w);
    NonClientMetrics m = NonClientOf(w);
    v.frame = m.frame;
    v.captionHeight = m.caption;
    v.surface = w->surface.get();
    v.native = w->native;
    return v;
}

// A back-end that lacks an operation has nothing to do for it.
void TellDisplayCreated(Window *w) {
    DisplayBackend &d = Display();
    w->native = d.windowCreated != nullptr ? d.windowCreated(d.data, ViewOf(w)) : nullptr;
}

void TellDisplayDestroyed(Window *w) {
    DisplayBackend &d = Display();
    if (d.windowDestroyed != nullptr) d.windowDestroyed(d.data, ViewOf(w));
    w->native = nullptr;
}

void TellDisplayShown(Window *w, bool shown) {
    DisplayBackend &d = Display();
    if (d.windowShown != nullptr) d.windowShown(d.data, ViewOf(w), shown);
}

// The window operations that take only the window's view.
void TellDisplay(void (*DisplayBackend::*operation)(void *, const TopLevelView &), Window *w) {
    DisplayBackend &d = Display();
    if (d.*operation != nullptr) (d.*operation)(d.data, ViewOf(w));
}

void TellDisplayMoved(Window *w) { TellDisplay(&DisplayBackend::windowMoved, w); }
void TellDisplayRaised(Window *w) { TellDisplay(&DisplayBackend::windowRaised, w); }
void TellDisplayCaption(Window *w) { TellDisplay(&DisplayBackend::captionChanged, w); }

void TellDisplayPresent(Window *w) {
    w->surfaceDirty = false;
    // A display that shows nothing until a snapshot is not worth painting
    // the frames and captions for.
    if (Display().present == nullptr) return;
    EnsureNonClientPainted();
    Display().present(Display().data, ViewOf(w));
}

namespace {

// The desktop's size and place, within the limits SetWindowPos keeps; a
// desktop window sized beyond them is put back to the window's size.
void FollowDesktop(HWND h, const RECT &asked) {
    Window *w = WindowFromHandle(h);
    if (w == nullptr || IsMinimized(w)) return;
    RECT r = PlacementWithinLimits(w, asked.left, asked.top, asked.right - asked.left, asked.bottom - asked.top);
    if ((w = WindowFromHandle(h)) == nullptr) return;
    if (!EqualRect(&r, &w->rect))
        ResizeWindowTo(w, r, true);
    else if (!EqualRect(&r, &asked))
        TellDisplayMoved(w);
}

// The desktop focused a window: it becomes the active one, unless it is
// disabled by a window it owns, which is activated instead.
void Activated(HWND h) {
    Window *w = WindowFromHandle(h);
    if (w == nullptr || h == ActiveWindowHandle() || IsMinimized(w)) return;
    if (w->style & WS_DISABLED) {
        HWND popup = EnabledOwnedWindow(h);
        if (popup != nullptr && popup != ActiveWindowHandle()) ActivateWindow(popup);
        return;
    }
    ActivateWindow(h);
}

}  // namespace

void ApplyDesktopEvent(const InputEvent &e) {
    HWND h = e.window;
    Window *w = WindowFromHandle(h);
    if (w == nullptr || !IsTopLevel(w)) return;
    switch (e.kind) {
    case InputEvent::Moved: FollowDesktop(h, e.rect); break;
    case InputEvent::Minimized:
        if (!IsMinimized(w)) ShowWindow(h, SW_MINIMIZE);
        break;
    case InputEvent::Maximized:
        if (!(w->style & WS_MAXIMIZE)) ShowWindow(h, SW_SHOWMAXIMIZED);
        FollowDesktop(h, e.rect);
        break;
    case InputEvent::Restored:
        // Brought back from an icon or from maximised, the window takes
        // its own restored place, and the back-end is told so; otherwise
        // it is where the desktop put it.
        if (IsMinimized(w) || (w->style & WS_MAXIMIZE))
            ShowWindow(h, e.maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
        else
            FollowDesktop(h, e.rect);
        break;
    case InputEvent::Activated: Activated(h); break;
    case InputEvent::Exposed:
        if (IsShown(w)) TellDisplayPresent(w);
        break;
    default: break;
    }
}

namespace {
const Surface &Compose(int scale) {
    EnsureNonClientPainted();
    std::vector<TopLevelView> views;
    for (HWND h : TopLevelWindows())
        if (Window *w = WindowFromHandle(h)) views.push_back(ViewOf(w));
    return ComposeHeadlessScreen(views, ScreenSize(), scale);
}
}  // namespace

const Surface &ComposeVirtualScreen() { return Compose(1); }
const Surface &ComposeShownScreen() { return Compose(DisplayScale()); }

}  // namespace w32
