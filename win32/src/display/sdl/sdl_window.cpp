// Desktop windows for the layer's top-level windows: creation, geometry,
// show states, stacking and presenting their surfaces.
#include <algorithm>
#include <cstdlib>

#include "display/sdl/sdl_display.h"
#include "gdi/surface.h"

namespace w32::sdl {
namespace {

bool HasCaption(const TopLevelView &w) { return (w.style & WS_CAPTION) == WS_CAPTION && !w.popupMenu; }

// A window with a caption gets the desktop's own title bar and frame,
// unless the compositor draws none: it then shows the layer's own.
bool WantsDecoration(const TopLevelView &w) { return HasCaption(w) && !State().ownFrames; }

// Where the layer draws the frame, the compositor moves and sizes the
// window by it: the caption's free part drags, a sizing border's edges
// and corners size, and the rest (the buttons, the window menu's icon)
// reaches the layer as any click.
constexpr int kSizingEdge = 4;

// A second press on the caption's free part within the double-click time
// and distance of the one that began a drag is the layer's: the compositor
// would take it for another drag, and the layer makes a double-click of it
// (maximising or restoring the window, as on Windows).
constexpr int kDoubleClickDistance = 4;  // as the layer's own double-clicks

bool SecondOfDoubleClick(NativeWindow &n, POINT p) {
    // That press's release (SDL asks about releases too) is the layer's.
    if (n.doubleClickRelease) {
        n.doubleClickRelease = false;
        return true;
    }
    const Uint64 now = SDL_GetTicks64();
    const bool second = n.lastDragPress != 0 && now - n.lastDragPress <= GetDoubleClickTime() &&
                        std::abs(p.x - n.lastDragAt.x) <= kDoubleClickDistance &&
                        std::abs(p.y - n.lastDragAt.y) <= kDoubleClickDistance;
    if (second) {
        n.lastDragPress = 0;
        n.captionDoubleClick = n.doubleClickRelease = true;
        return true;
    }
    n.lastDragPress = now;
    n.lastDragAt = p;
    return false;
}

SDL_HitTestResult HitTest(SDL_Window *, const SDL_Point *at, void *data) {
    NativeWindow &n = *static_cast<NativeWindow *>(data);
    const POINT p{ToLayer(at->x), ToLayer(at->y)};
    const RECT &r = n.view.rect;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if ((n.view.style & WS_THICKFRAME) && !(n.view.style & WS_MAXIMIZE)) {
        const bool left = p.x < kSizingEdge, right = p.x >= width - kSizingEdge;
        const bool top = p.y < kSizingEdge, bottom = p.y >= height - kSizingEdge;
        if (top && left) return SDL_HITTEST_RESIZE_TOPLEFT;
        if (top && right) return SDL_HITTEST_RESIZE_TOPRIGHT;
        if (bottom && left) return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        if (bottom && right) return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        if (left) return SDL_HITTEST_RESIZE_LEFT;
        if (right) return SDL_HITTEST_RESIZE_RIGHT;
        if (top) return SDL_HITTEST_RESIZE_TOP;
        if (bottom) return SDL_HITTEST_RESIZE_BOTTOM;
    }
    const RECT &drag = n.view.dragArea;
    if (p.x >= drag.left && p.x < drag.right && p.y >= drag.top && p.y < drag.bottom)
        return SecondOfDoubleClick(n, p) ? SDL_HITTEST_NORMAL : SDL_HITTEST_DRAGGABLE;
    return SDL_HITTEST_NORMAL;
}

bool IsShown(const TopLevelView &w) { return (w.style & WS_VISIBLE) != 0; }
bool IsMinimized(const TopLevelView &w) { return (w.style & WS_MINIMIZE) != 0; }

// How long the desktop may take to answer a geometry request.
constexpr Uint64 kEchoWindowMs = 1000;

void ForgetOldRequests(std::deque<GeometryRequest> &requests) {
    Uint64 now = SDL_GetTicks64();
    while (!requests.empty() && (now - requests.front().madeAt > kEchoWindowMs || requests.size() > 8))
        requests.pop_front();
}

// Keeps the view, without what only lasts for the call.
void Remember(NativeWindow *n, const TopLevelView &w) {
    n->view = w;
    n->view.surface = nullptr;
    n->view.caption = "";
    n->view.native = nullptr;
}

NativeWindow *Update(const TopLevelView &w) {
    NativeWindow *n = NativeOf(w);
    if (n != nullptr) Remember(n, w);
    return n;
}

}  // namespace

void RememberRequest(std::deque<GeometryRequest> &requests, SDL_Point value) {
    requests.push_back(GeometryRequest{value, SDL_GetTicks64()});
    ForgetOldRequests(requests);
}

bool IsEchoOfRequest(std::deque<GeometryRequest> &requests, SDL_Point value) {
    ForgetOldRequests(requests);
    for (auto it = requests.begin(); it != requests.end(); ++it) {
        if (it->value.x == value.x && it->value.y == value.y) {
            requests.erase(requests.begin(), it + 1);
            return true;
        }
    }
    return false;
}

NativeWindow *NativeOf(const TopLevelView &w) { return static_cast<NativeWindow *>(w.native); }

NativeWindow *NativeById(Uint32 id) {
    auto &byId = State().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

RECT ShownPart(const NativeWindow &n) {
    const RECT &r = n.view.rect;
    RECT all{0, 0, r.right - r.left, r.bottom - r.top};
    if (!n.decorated) return all;
    int frame = n.view.frame;
    RECT part{frame, frame + n.view.captionHeight, all.right - frame, all.bottom - frame};
    if (part.right < part.left) part.right = part.left;
    if (part.bottom < part.top) part.bottom = part.top;
    return part;
}

POINT ShownOrigin(const NativeWindow &n) {
    RECT part = ShownPart(n);
    return POINT{n.view.rect.left + part.left, n.view.rect.top + part.top};
}

void *WindowCreated(void *, const TopLevelView &w) {
    auto *n = new NativeWindow;
    Remember(n, w);
    n->decorated = WantsDecoration(w);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!n->decorated) flags |= SDL_WINDOW_BORDERLESS;
    if ((n->decorated || HasCaption(w)) && (w.style & WS_THICKFRAME)) flags |= SDL_WINDOW_RESIZABLE;
    // On Wayland SDL puts a pop-up beside the mouse pointer, not where it
    // is asked to, and cannot show one at all while the pointer is outside
    // its windows: menus there are plain windows the compositor places.
    if (w.popupMenu) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    if (w.popupMenu && !State().wayland) flags |= SDL_WINDOW_POPUP_MENU;
    RECT part = ShownPart(*n);
    POINT at = ShownOrigin(*n);
    int width = std::max(1, int(part.right - part.left));
    int height = std::max(1, int(part.bottom - part.top));
    n->window = SDL_CreateWindow(w.caption, ToDesktop(at.x), ToDesktop(at.y), ToDesktop(width), ToDesktop(height), flags);
    if (n->window == nullptr) {
        // The window lives on without a desktop window; it is never seen.
        delete n;
        return nullptr;
    }
    State().byId[SDL_GetWindowID(n->window)] = n;
    NativeWindow *ownerNative = nullptr;
    for (const auto &[id, other] : State().byId) {
        if (w.owner != nullptr && other->view.handle == w.owner) {
            ownerNative = other;
            break;
        }
    }
    if (ownerNative != nullptr && !w.popupMenu) SDL_SetWindowModalFor(n->window, ownerNative->window);
    SetWindowManagerHints(n->window, w);
    if (HasCaption(w) && !n->decorated) SDL_SetWindowHitTest(n->window, HitTest, n);
    return n;
}

void WindowDestroyed(void *, const TopLevelView &w) {
    NativeWindow *n = NativeOf(w);
    if (n == nullptr) return;
    State().byId.erase(SDL_GetWindowID(n->window));
    SDL_DestroyWindow(n->window);
    delete n;
}

void WindowShown(void *, const TopLevelView &w, bool shown) {
    NativeWindow *n = Update(w);
    if (n == nullptr) return;
    if (!shown) {
        if (!w.popupMenu || !HidePopupWithoutFocus(n->window)) SDL_HideWindow(n->window);
        return;
    }
    if (!w.popupMenu || !ShowPopupWithoutFocus(n->window)) SDL_ShowWindow(n->window);
    if (IsMinimized(w)) SDL_MinimizeWindow(n->window);
}

void WindowMoved(void *, const TopLevelView &w) {
    NativeWindow *n = Update(w);
    if (n == nullptr) return;
    Uint32 flags = SDL_GetWindowFlags(n->window);
    if (IsMinimized(w)) {
        // The layer's iconic rectangle is its own; the desktop keeps the
        // window's size and shows it minimised its own way.
        if (IsShown(w) && !(flags & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(n->window);
        return;
    }
    bool maximized = (w.style & WS_MAXIMIZE) != 0;
    if ((flags & SDL_WINDOW_MINIMIZED) || (!maximized && (flags & SDL_WINDOW_MAXIMIZED))) {
        SDL_RestoreWindow(n->window);
        // On Wayland the window keeps its maximised size until the
        // compositor answers, with the restored one; a size asked for
        // before that breaks the protocol, and the compositor ends the
        // program.
        if (State().wayland && (flags & SDL_WINDOW_MAXIMIZED)) return;
    }
    // A window the desktop has maximised has the size the desktop gives it.
    if (!(maximized && (flags & SDL_WINDOW_MAXIMIZED))) {
        RECT part = ShownPart(*n);
        POINT shown = ShownOrigin(*n);
        SDL_Point at{ToDesktop(shown.x), ToDesktop(shown.y)};
        SDL_Point size{ToDesktop(std::max(1, int(part.right - part.left))),
                       ToDesktop(std::max(1, int(part.bottom - part.top)))};
        int cw = 0, ch = 0, cx = 0, cy = 0;
        SDL_GetWindowSize(n->window, &cw, &ch);
        SDL_GetWindowPosition(n->window, &cx, &cy);
        if (cw != size.x || ch != size.y) {
            RememberRequest(n->requestedSizes, size);
            SDL_SetWindowSize(n->window, size.x, size.y);
        }
        if (cx != at.x || cy != at.y) {
            RememberRequest(n->requestedPositions, at);
            SDL_SetWindowPosition(n->window, at.x, at.y);
        }
    }
    if (maximized && !(flags & SDL_WINDOW_MAXIMIZED)) SDL_MaximizeWindow(n->window);
}

void WindowRaised(void *, const TopLevelView &w) {
    NativeWindow *n = Update(w);
    if (n == nullptr || !IsShown(w)) return;
    SDL_RaiseWindow(n->window);
}

void CaptionChanged(void *, const TopLevelView &w) {
    NativeWindow *n = Update(w);
    if (n != nullptr) SDL_SetWindowTitle(n->window, w.caption);
}

void Present(void *, const TopLevelView &w) {
    NativeWindow *n = Update(w);
    if (n == nullptr || w.surface == nullptr || !IsShown(w) || IsMinimized(w)) return;
    SDL_Surface *target = SDL_GetWindowSurface(n->window);
    if (target == nullptr) return;
    // A scaled display shows the window's scaled surface.
    const int scale = State().scale;
    if (scale > 1 && (w.surface->scaled == nullptr || w.surface->scale != scale)) return;
    const Surface &s = scale > 1 ? *w.surface->scaled : *w.surface;
    RECT part = ShownPart(*n);
    SDL_Rect from{ToDesktop(part.left), ToDesktop(part.top), ToDesktop(part.right - part.left),
                  ToDesktop(part.bottom - part.top)};
    // Until the desktop has caught up with a new size, the window may be
    // larger than the surface: that part shows the window colour.
    if (target->w > from.w || target->h > from.h) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 255, 255, 255));
    if (from.w > 0 && from.h > 0 && s.width > 0 && s.height > 0) {
        // SDL only reads the pixels here.
        SDL_Surface *source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel *>(s.pixels.data()), s.width,
                                                                 s.height, 32, s.width * int(sizeof(Pixel)),
                                                                 SDL_PIXELFORMAT_RGB888);
        if (source != nullptr) {
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_Rect to{0, 0, from.w, from.h};
            SDL_BlitSurface(source, &from, target, &to);
            SDL_FreeSurface(source);
        }
    }
    SDL_UpdateWindowSurface(n->window);
}

}  // namespace w32::sdl
