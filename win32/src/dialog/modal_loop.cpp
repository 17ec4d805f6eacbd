// The modal loop of DialogBoxParamA and MessageBoxA, and EndDialog.
#include "dialog/dialog.h"

namespace w32 {
namespace {

void GiveOwnerBack(DialogState *s) {
    HWND owner = s->disabledOwner;
    s->disabledOwner = nullptr;
    if (owner != nullptr && IsWindow(owner)) EnableWindow(owner, TRUE);
}

// Keyboard messages go through the dialog manager of whichever dialog they
// are for: a message box without an owner leaves other dialogs usable.
bool HandledByDialogManager(MSG *m) {
    if (m->hwnd == nullptr || !IsWindow(m->hwnd)) return false;
    HWND root = GetAncestor(m->hwnd, GA_ROOT);
    return DialogStateOf(root) != nullptr && IsDialogMessageA(root, m);
}

}  // namespace

INT_PTR RunModalDialog(HWND dialog, HWND owner) {
    DialogState *s = DialogStateOf(dialog);
    if (s == nullptr) return -1;
    if (!s->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        s = DialogStateOf(dialog);
        if (s == nullptr || s->ended) break;
        MSG m;
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            quit = true;
            quitCode = m.wParam;
            break;
        }
        if (HandledByDialogManager(&m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    INT_PTR result = 0;
    if (s != nullptr) {
        result = s->result;
        GiveOwnerBack(s);
        DestroyWindow(dialog);
    }
    if (owner != nullptr && IsWindow(owner) && IsWindowVisible(owner) && IsWindowEnabled(owner)) {
        HWND active = GetActiveWindow();
        if (active == nullptr || !IsWindowVisible(active)) SetActiveWindow(owner);
    }
    if (quit) PostQuitMessage(int(quitCode));
    return result;
}

}  // namespace w32

using namespace w32;

extern "C" BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    DialogState *s = DialogStateOf(dialog);
    if (s == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    s->result = result;
    s->ended = true;
    // The owner is enabled before the dialog hides, so that it is the
    // window activated in the dialog's place.
    GiveOwnerBack(s);
    if (IsWindowVisible(dialog)) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
