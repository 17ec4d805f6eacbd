// The "#32770" dialog class: dialog state, DefDlgProcA and the dialog
// procedure's place in front of it.
#include <memory>
#include <unordered_map>

#include "core/window.h"
#include "dialog/dialog.h"

namespace w32 {
namespace {

// Keeps a DialogState for each dialog window and offers each message to the dialog procedure
// before the default handling. The state is made at WM_NCCREATE, when the procedure is not yet
// consulted, and goes at WM_NCDESTROY together with a font the dialog owns. In between, the
// defaults save and restore the focus, keep the default button and turn closing into Cancel. A
// procedure may destroy its dialog, so the state is looked up only after it has returned.
std::unordered_map<HWND, std::unique_ptr<DialogState>> &States() {
    static std::unordered_map<HWND, std::unique_ptr<DialogState>> states;
    return states;
}

// Messages whose answer is the procedure's own return value, not
// DWLP_MSGRESULT.
bool ResultIsReturnValue(UINT message) {
    // The colour messages answer with a brush handle and WM_INITDIALOG with whether to set the
    // focus, so the procedure returns these directly.
    switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    default: return false;
    }
}

void SaveFocus(HWND dialog, DialogState *s) {
    HWND focus = GetFocus();
    // When the focus is outside the dialog, the control saved earlier is kept.
    if (focus != nullptr && IsChild(dialog, focus)) s->savedFocus = focus;
}

void RestoreFocus(HWND dialog, DialogState *s) {
    HWND target = s->savedFocus;
    // The saved control may since have been destroyed, moved elsewhere or disabled; the first tab
    // stop then takes its place.
    if (target == nullptr || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target != nullptr) SetFocus(target);
}

LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND target;
    // A nonzero low word means that wParam is the control's handle. Otherwise wParam is a
    // direction, nonzero for the previous tab stop.
    if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
    } else {
        target = GetNextDlgTabItem(dialog, FocusedDialogChild(dialog), wParam != 0);
    }
    if (target != nullptr && IsChild(dialog, target)) FocusDialogControl(dialog, target);
    return 0;
}

LRESULT DefaultDialogHandling(HWND dialog, DialogState *s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        auto &states = States();
        states[dialog] = std::make_unique<DialogState>();
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
    case WM_NCDESTROY: {
        auto &states = States();
        auto it = states.find(dialog);
        if (it != states.end()) {
            // Only a font created for the template is deleted. One received through WM_SETFONT
            // still belongs to its sender.
            if (it->second->ownsFont && it->second->font != nullptr) DeleteObject(it->second->font);
            states.erase(it);
        }
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The dialog sends this to itself so that its procedure can choose the background; without
        // an answer the button face colour is used.
        auto brush = reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, wParam, LPARAM(dialog)));
        if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT r;
        GetClipBox(dc, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_CLOSE: {
        // The close box and Alt+F4 act as the Cancel button.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // While Cancel is disabled the dialog refuses to close and beeps instead.
        if (cancel != nullptr && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // Sent on even when there is no Cancel button, with a null control handle, so the
        // procedure can still react to IDCANCEL.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE:
        if (s == nullptr) return 0;
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(dialog, s);
        else
            RestoreFocus(dialog, s);
        return 0;
    case WM_SETFOCUS:
        // The dialog passes the focus on to one of its controls when it receives it itself.
        if (s != nullptr) RestoreFocus(dialog, s);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam && s != nullptr) SaveFocus(dialog, s);
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_NEXTDLGCTL: return NextControl(dialog, wParam, lParam);
    case kControlTookFocus:
        if (s != nullptr) {
            s->savedFocus = GetFocus();
            UpdateDefaultButton(dialog, reinterpret_cast<HWND>(lParam));
        }
        return 0;
    case DM_GETDEFID:
        if (s == nullptr || s->defaultId == 0) return 0;
        // The flag in the high word marks a valid identifier; a plain 0 means there is no default
        // button.
        return MAKELONG(s->defaultId, DC_HASDEFID);
    case DM_SETDEFID:
        if (s == nullptr) return FALSE;
        s->defaultId = int(wParam);
        UpdateDefaultButton(dialog, GetFocus());
        return TRUE;
    case WM_SETFONT:
        // A font already set is kept, so the WM_SETFONT sent during creation changes nothing here.
        // A font taken over leaves ownsFont false.
        if (s != nullptr && s->font == nullptr) s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s ? s->font : nullptr);
    default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

LRESULT CALLBACK DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcA(dialog, message, wParam, lParam);
}

}  // namespace

DialogState *DialogStateOf(HWND dialog) {
    auto &states = States();
    auto it = states.find(dialog);
    // The pointer lasts only until WM_NCDESTROY, so callers ask again after sending messages that
    // might destroy the dialog.
    if (it == states.end() || !IsWindow(dialog)) return nullptr;
    return it->second.get();
}

DLGPROC DialogProcOf(HWND dialog) {
    Window *w = WindowFromHandle(dialog);
    // A window whose class reserved too few extra bytes has no slot for a procedure, so nothing is
    // read from it.
    if (w == nullptr || w->extra.size() < size_t(DWLP_DLGPROC) + sizeof(DLGPROC)) return nullptr;
    return reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
}

void RegisterDialogClass() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogClassProc;
    // Reserves the per-window slots for the procedure, its message result and the user value.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "#32770";
    RegisterClassInternal(&wc, true);
}

}  // namespace w32

using namespace w32;

extern "C" LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    DLGPROC proc = message == WM_NCCREATE ? nullptr : DialogProcOf(dialog);
    if (proc != nullptr) {
        // Cleared so that a procedure that returns TRUE without setting a result answers 0, not
        // the result of an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (handled) {
            if (ResultIsReturnValue(message)) return handled;
            // The result lives in the window's extra bytes, which are gone if the procedure
            // destroyed the dialog.
            return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
        }
        if (!IsWindow(dialog)) return 0;
    }
    return DefaultDialogHandling(dialog, DialogStateOf(dialog), message, wParam, lParam);
}
