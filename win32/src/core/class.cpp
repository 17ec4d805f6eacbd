// Window classes: RegisterClassA and friends.  Names compare without case.
#include <strings.h>

#include <memory>

#include "kernel/utf8.h"
#include "core/window.h"

namespace w32 {
namespace {

// Each class sits in its own allocation, so the pointers that windows keep in `cls` stay good
// while the vector grows.
struct ClassTable {
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    bool systemRegistered = false;
};

ClassTable &Classes() {
    static ClassTable table;
    return table;
}

// An atom travels as a pointer whose high bits are zero, with its value in the low word. Null
// therefore counts as atom 0, which matches no class numbered from 0xC000 up.
bool SameName(const WindowClass &c, LPCSTR nameOrAtom) {
    if (IS_INTRESOURCE(nameOrAtom)) return c.atom == LOWORD(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    return strcasecmp(c.name.c_str(), nameOrAtom) == 0;
}

}  // namespace

// A program class of the same instance wins at once, then the first program class of another
// instance, then the system class. A program can thus shadow a system class by registering its own
// "STATIC". The table keeps ownership of the result.
WindowClass *FindClass(LPCSTR nameOrAtom, HINSTANCE instance) {
    if (nameOrAtom == nullptr) return nullptr;
    RegisterSystemClasses();
    WindowClass *system = nullptr;
    WindowClass *other = nullptr;
    for (auto &c : Classes().classes) {
        if (!SameName(*c, nameOrAtom)) continue;
        if (c->system) {
            system = c.get();
        } else if (c->instance == instance) {
            return c.get();
        } else if (other == nullptr) {
            other = c.get();
        }
    }
    // A program's class is found for any of its modules: the layer has one.
    return other ? other : system;
}

// Returns the new atom, or 0 with the last error set. The name must be a string; an atom in its
// place is refused. System classes clash only with each other, program classes only within one
// instance, so the same name may stand once in each group.
ATOM RegisterClassInternal(const WNDCLASSA *wc, bool system) {
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        (!IS_INTRESOURCE(wc->lpszClassName) && wc->lpszClassName[0] == '\0') || wc->cbClsExtra < 0 ||
        wc->cbWndExtra < 0 || IS_INTRESOURCE(wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (auto &c : Classes().classes) {
        if (SameName(*c, wc->lpszClassName) && (c->system == system) && (system || c->instance == wc->hInstance)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_unique<WindowClass>();
    // Atoms count upwards, and removing a class doesn't hand its number back.
    c->atom = Classes().nextAtom++;
    c->name = wc->lpszClassName;
    c->system = system;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->classExtra = wc->cbClsExtra;
    c->windowExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName != nullptr) {
        if (IS_INTRESOURCE(wc->lpszMenuName)) {
            c->menuIsOrdinal = true;
            c->menuOrdinal = LOWORD(reinterpret_cast<ULONG_PTR>(wc->lpszMenuName));
        } else {
            c->menuName = wc->lpszMenuName;
        }
    }
    // Read before the move below, which leaves `c` null.
    ATOM atom = c->atom;
    Classes().classes.push_back(std::move(c));
    return atom;
}

// Drops the program classes and keeps the system ones. Windows point straight at their class, so
// those of program classes must be gone before this runs. The atom counter isn't rewound.
void ResetClasses() {
    auto &table = Classes();
    std::erase_if(table.classes, [](const std::unique_ptr<WindowClass> &c) { return !c->system; });
}

}  // namespace w32

using namespace w32;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA *wc) {
    RegisterSystemClasses();
    return RegisterClassInternal(wc, false);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    auto &table = Classes();
    for (auto it = table.classes.begin(); it != table.classes.end(); ++it) {
        WindowClass *c = it->get();
        if (c->system || !SameName(*c, className) || c->instance != instance) continue;
        // A live window still uses the class for its procedure, style and name, so the class stays
        // as long as one window has it.
        for (HWND h : AllWindows()) {
            if (WindowFromHandle(h)->cls == c) {
                SetLastError(ERROR_CLASS_HAS_WINDOWS);
                return FALSE;
            }
        }
        // Erasing invalidates `it`, hence the return without another loop step.
        table.classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc) {
    WindowClass *c = FindClass(className, instance);
    if (c == nullptr || wc == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->classExtra;
    wc->cbWndExtra = c->windowExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // Both strings point into the class itself, not to copies: they hold only until it is
    // unregistered. A menu given by number comes back as a number.
    wc->lpszMenuName = c->menuIsOrdinal ? MAKEINTRESOURCEA(c->menuOrdinal)
                                        : (c->menuName.empty() ? nullptr : c->menuName.c_str());
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

DWORD WINAPI GetClassLongA(HWND window, int index) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return 0;
    switch (index) {
    case GCL_STYLE: return w->cls->style;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

// Gives the name as it was registered, whatever letter case the window was created with.
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
    Window *w = ValidWindow(window);
    if (w == nullptr || buffer == nullptr || size <= 0) return 0;
    return int(CopyTextToBuffer(w->cls->name.c_str(), w->cls->name.size(), buffer, size_t(size)));
}

}
