// The library's wait box (KORVO_WAITING in waiting.rc), shown by the
// front (front/wait_notice.h) once a call has waited a second for the
// server.  Modal as the login dialog is: owned by the window that is
// active then, which it disables until it goes.  Unlike a dialog of
// DialogBox it has no loop of its own: the wait serves it between looks at
// the socket (ServeWaitBox), so that the call goes on while it shows and
// ends as soon as the server answers.
#include <windows.h>

#include <string>

#include "front/wait_notice.h"
#include "waiting/wait_ids.h"

#ifdef _WIN32
extern "C" IMAGE_DOS_HEADER __ImageBase;
#endif

namespace korvo {

namespace {

// The box's timer ends each turn of serving, so that the wait looks at
// the socket again within this time.
constexpr UINT_PTR kServeTimer = 1;
constexpr UINT kServeMs = 25;

struct BoxState {
    HWND box = nullptr;
    HWND owner = nullptr;
    bool ownerWasEnabled = false;
    bool cancelled = false;
    std::string server, awaited;  // as shown
};

// The library's own module: its resources hold the template.
HINSTANCE LibraryInstance() {
#ifdef _WIN32
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
#else
    return GetModuleHandleA(nullptr);
#endif
}

void ShowTexts(BoxState &state, const char *server, const char *awaited) {
    if (state.server != server) {
        state.server = server;
        SetDlgItemTextA(state.box, CTL_WAIT_SERVER, server);
    }
    if (state.awaited != awaited) {
        state.awaited = awaited;
        SetDlgItemTextA(state.box, CTL_WAIT_AWAITED, awaited);
    }
}

INT_PTR CALLBACK WaitBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(box, DWLP_USER, lParam);
        SetTimer(box, kServeTimer, kServeMs, nullptr);
        return TRUE;  // the focus on Cancel
    case WM_TIMER: return TRUE;
    case WM_COMMAND: {
        auto *state = reinterpret_cast<BoxState *>(GetWindowLongPtrA(box, DWLP_USER));
        if (state == nullptr || LOWORD(wParam) != IDCANCEL) return FALSE;
        state->cancelled = true;
        return TRUE;
    }
    default: return FALSE;
    }
}

void *OpenWaitBox(const char *server, const char *awaited) {
    HWND owner = GetActiveWindow();
    if (owner == nullptr) return nullptr;
    auto *state = new BoxState;
    state->owner = owner;
    state->box = CreateDialogParamA(LibraryInstance(), "KORVO_WAITING", owner, WaitBoxProc,
                                    reinterpret_cast<LPARAM>(state));
    if (state->box == nullptr) {
        delete state;
        return nullptr;
    }
    ShowTexts(*state, server, awaited);
    state->ownerWasEnabled = !EnableWindow(owner, FALSE);
    UpdateWindow(state->box);
    return state;
}

void UpdateWaitBox(void *handle, const char *server, const char *awaited) {
    ShowTexts(*static_cast<BoxState *>(handle), server, awaited);
}

// Takes every message waiting; false once the call is cancelled.  A quit
// request cancels it and is posted again for the program's own loop.
bool TakeMessages(BoxState &state) {
    MSG message;
    while (!state.cancelled && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            state.cancelled = true;
            break;
        }
        if (!IsDialogMessageA(state.box, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return !state.cancelled;
}

// One turn: what is waiting, then one wait for input or the timer, as a
// dialog's own loop waits (which is where W32_SCRIPT and the robot act),
// then what that brought.
bool ServeWaitBox(void *handle) {
    BoxState &state = *static_cast<BoxState *>(handle);
    if (TakeMessages(state)) {
        WaitMessage();
        TakeMessages(state);
    }
    return state.cancelled;
}

// The owner is enabled first, so that it is active again once the box goes.
void CloseWaitBox(void *handle) {
    auto *state = static_cast<BoxState *>(handle);
    if (IsWindow(state->owner) && state->ownerWasEnabled) EnableWindow(state->owner, TRUE);
    if (IsWindow(state->box)) {
        KillTimer(state->box, kServeTimer);
        DestroyWindow(state->box);
    }
    delete state;
}

// Registered as the library loads.
struct Registrar {
    Registrar() { RegisterWaitBox({OpenWaitBox, UpdateWaitBox, ServeWaitBox, CloseWaitBox}); }
} registrar;

}  // namespace

}  // namespace korvo
