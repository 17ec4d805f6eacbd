// Keyboard navigation in dialogs: tab and group order, Enter and Escape,
// arrow keys, mnemonics, and the default push button that follows the
// focus.
//
// Index:
//   control order      GetNextDlgTabItem, GetNextDlgGroupItem
//   focus and default  FocusDialogControl, UpdateDefaultButton
//   keys               IsDialogMessageA
#include <cctype>
#include <vector>

#include "core/window.h"
#include "dialog/dialog.h"
#include "gdi/mnemonic.h"

namespace w32 {
namespace {

// ---- control order ---------------------------------------------------------------

std::vector<HWND> ControlsOf(HWND dialog) {
    // Returns a copy, so that callers can send messages while they walk it even if a handler
    // changes the children. A dialog that is gone gives an empty list.
    Window *d = WindowFromHandle(dialog);
    return d ? d->children : std::vector<HWND>{};
}

LONG StyleOf(HWND h) { return GetWindowLongA(h, GWL_STYLE); }

// The control's own styles count, so that the order is known while the
// dialog itself is still hidden.
bool Reachable(HWND h) { return (StyleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The -1 for a control not found, or for null, is used by the callers to choose where a walk
// begins.
int IndexOf(const std::vector<HWND> &controls, HWND h) {
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == h) return int(i);
    return -1;
}

// Walks the children in a circle. A backward step is n - 1 modulo n, which keeps the index from
// going negative. The last step lands on the start again, so a lone tab stop finds itself; with no
// tab stop at all, `control` comes back unchanged.
HWND NextTabItem(HWND dialog, HWND control, bool previous) {
    std::vector<HWND> controls = ControlsOf(dialog);
    int n = int(controls.size());
    if (n == 0) return nullptr;
    int start = IndexOf(controls, control);
    int step = previous ? n - 1 : 1;
    // With four controls, forward starts at 3 and first tries (3 + 1) % 4 = 0; backward starts at
    // 0 and first tries (0 + 3) % 4 = 3.
    if (start < 0) start = previous ? 0 : n - 1;  // so that the first step lands on an end
    for (int k = 1; k <= n; ++k) {
        HWND h = controls[size_t((start + step * k) % n)];
        if ((StyleOf(h) & WS_TABSTOP) && Reachable(h)) return h;
    }
    return control;
}

HWND NextGroupItem(HWND dialog, HWND control, bool previous) {
    std::vector<HWND> controls = ControlsOf(dialog);
    int n = int(controls.size());
    int at = IndexOf(controls, control);
    if (n == 0) return nullptr;
    // Without a current control there is no group to stay in, so the first tab stop is taken.
    if (at < 0) return NextTabItem(dialog, nullptr, false);
    // The group runs from the control at or before `at` that has WS_GROUP
    // to the last one before the next WS_GROUP.
    int first = at;
    while (first > 0 && !(StyleOf(controls[size_t(first)]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < n && !(StyleOf(controls[size_t(last + 1)]) & WS_GROUP)) ++last;
    int size = last - first + 1;
    // Stops short of `size`, so `at` itself is not tried and is returned only when no other member
    // is reachable. WS_TABSTOP plays no part within a group.
    for (int k = 1; k < size; ++k) {
        // For a group at 2 to 5 with `at` 3, forward gives offset (1 + 1) % 4 = 2, control 4, and
        // backward gives (1 + 3) % 4 = 0, control 2. From control 2, backward wraps to control 5.
        int offset = ((at - first) + (previous ? size - k : k)) % size;
        HWND h = controls[size_t(first + offset)];
        if (Reachable(h)) return h;
    }
    return control;
}

// ---- keys -------------------------------------------------------------------------

UINT CodeOf(HWND h, MSG *m) {
    // No control gives no flags, so callers need no null test of their own. A null message asks
    // the control about its kind in general, not about one key.
    if (h == nullptr) return 0;
    return UINT(SendMessageA(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m)));
}

// Goes by the control's answer, not its class, so a custom control can act as a push button, while
// check boxes and radio buttons do not.
bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// `control` may be null: Enter and Escape send their command even when the dialog has no such
// button.
void SendCommand(HWND dialog, int id, HWND control) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void PressEnter(HWND dialog) {
    HWND focus = GetFocus();
    // A focused push button takes Enter ahead of the dialog's default button.
    if (focus != nullptr && IsChild(dialog, focus) && IsPushButton(CodeOf(focus, nullptr))) {
        SendCommand(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // The high word says whether the low word holds an identifier; without it, Enter means IDOK.
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    // A disabled button blocks the command, whereas a missing one does not.
    if (button != nullptr && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendCommand(dialog, id, button);
}

void PressEscape(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel != nullptr && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    SendCommand(dialog, IDCANCEL, cancel);
}

// The control whose "&" letter is `ch`, searched from after the focus.
bool DoMnemonic(HWND dialog, char ch) {
    // The cast comes first because tolower is undefined for negative values, which characters
    // above 127 have where char is signed.
    ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (ch == '\0' || ch == ' ') return false;
    std::vector<HWND> controls = ControlsOf(dialog);
    int n = int(controls.size());
    int start = IndexOf(controls, FocusedDialogChild(dialog));
    for (int k = 1; k <= n; ++k) {
        // The search begins after the focus and ends on it, so pressing a shared letter again
        // moves on to the next control. With five controls and the focus at 3 the order is 4, 0,
        // 1, 2, 3; with no focus `start` is -1 and the order begins at 0.
        HWND h = controls[size_t((start + k + n) % n)];
        if (!Reachable(h)) continue;
        UINT code = CodeOf(h, nullptr);
        // Such a label shows "&" as plain text. The style bit is read only for static controls,
        // since the low style bits mean other things in other classes.
        if ((code & DLGC_STATIC) && (StyleOf(h) & SS_NOPREFIX)) continue;
        char text[256];
        GetWindowTextA(h, text, sizeof text);
        if (MnemonicOf(text) != static_cast<unsigned char>(ch)) continue;
        if (code & DLGC_STATIC) {
            // A label hands the focus to the control after it.
            HWND next = NextTabItem(dialog, h, false);
            if (next != nullptr) FocusDialogControl(dialog, next);
        } else if (code & DLGC_BUTTON) {
            // The focus moves first, so that the click's handler already finds it on the button.
            // Nothing uses the dialog after the click, which may have closed it.
            FocusDialogControl(dialog, h);
            SendMessageA(h, BM_CLICK, 0, 0);
        } else {
            FocusDialogControl(dialog, h);
        }
        return true;
    }
    return false;
}

}  // namespace

// ---- focus and default --------------------------------------------------------------

HWND FocusedDialogChild(HWND dialog) {
    // Climbs from a nested focus window, such as the edit field inside a combo box, to the direct
    // child that the tab order knows. Null when the focus is outside the dialog or on the dialog
    // itself.
    HWND focus = GetFocus();
    while (focus != nullptr && GetAncestor(focus, GA_PARENT) != dialog) {
        focus = GetAncestor(focus, GA_PARENT);
    }
    return focus;
}

void FocusDialogControl(HWND dialog, HWND control) {
    (void)dialog;
    SetFocus(control);
    // Read back because a focus handler may have moved the focus on; the text is selected in
    // whichever control holds it now.
    HWND focus = GetFocus();
    if (focus != nullptr && (CodeOf(focus, nullptr) & DLGC_HASSETSEL)) SendMessageA(focus, EM_SETSEL, 0, -1);
}

// Changes only how the buttons look. `defaultId` stays as it is, so the dialog's own default gets
// its frame back when the focus leaves the push buttons.
void UpdateDefaultButton(HWND dialog, HWND focus) {
    DialogState *s = DialogStateOf(dialog);
    if (s == nullptr) return;
    // The focused push button looks like the default; with the focus
    // elsewhere the dialog's default button does.
    HWND framed = nullptr;
    if (focus != nullptr && IsChild(dialog, focus) && IsPushButton(CodeOf(focus, nullptr))) framed = focus;
    if (framed == nullptr && s->defaultId != 0) framed = GetDlgItem(dialog, s->defaultId);
    for (HWND h : ControlsOf(dialog)) {
        UINT code = CodeOf(h, nullptr);
        if (!IsPushButton(code)) continue;
        bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        // Only buttons whose look is wrong get the message, which spares the others a redraw.
        if (isDefault != (h == framed))
            SendMessageA(h, BM_SETSTYLE, h == framed ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

}  // namespace w32

using namespace w32;

extern "C" {

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return NextTabItem(dialog, control, previous != FALSE);
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return NextGroupItem(dialog, control, previous != FALSE);
}

// TRUE means that the message is used up, whether it was a navigation key or was dispatched here,
// so the caller must not dispatch it again. FALSE means that it was not for this dialog.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (msg == nullptr || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    HWND focus = GetFocus();
    // The message is passed along, so the focused control can claim this one key. With the focus
    // outside the dialog no key is claimed.
    UINT code = (focus != nullptr && IsChild(dialog, focus)) ? CodeOf(focus, msg) : 0;
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (wantsAll) break;
        switch (msg->wParam) {
        case VK_TAB:
            // Leaves only the inner switch; the key then reaches the control through the dispatch
            // at the end. The arrow keys do the same.
            if (code & DLGC_WANTTAB) break;
            {
                HWND next = NextTabItem(dialog, FocusedDialogChild(dialog), GetKeyState(VK_SHIFT) < 0);
                if (next != nullptr) FocusDialogControl(dialog, next);
            }
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) break;
            {
                bool previous = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = NextGroupItem(dialog, FocusedDialogChild(dialog), previous);
                if (next != nullptr) FocusDialogControl(dialog, next);
            }
            return TRUE;
        case VK_RETURN: PressEnter(dialog); return TRUE;
        case VK_ESCAPE: PressEscape(dialog); return TRUE;
        default: break;
        }
        break;
    case WM_CHAR:
        if (wantsAll || (code & DLGC_WANTCHARS)) break;
        // Their work belongs to WM_KEYDOWN, so the characters are swallowed.
        if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
        // A letter without Alt works as a mnemonic while the focus is on a control that takes no
        // characters, such as a button.
        if (DoMnemonic(dialog, char(msg->wParam))) return TRUE;
        break;
    case WM_SYSCHAR:
        // Alt with a letter is tried whatever the focused control wants, so mnemonics also work
        // from an edit field.
        if (DoMnemonic(dialog, char(msg->wParam))) return TRUE;
        break;
    default: break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

}  // extern "C"
