// The library's login dialog (KORVO_LOGIN in login.rc), shown by the
// engines through the front's LoginPrompt when a server asks for a
// password: modal, owned by the window that is active when the server
// asks, so that the program waits in it as it waits for the network.
#include <windows.h>

#include <string>

#include "engine_common/login.h"
#include "login/login_ids.h"

#ifdef _WIN32
extern "C" IMAGE_DOS_HEADER __ImageBase;
#endif

namespace korvo {

namespace {

constexpr int kUserNameSize = 256;  // characters, the terminator included

struct LoginContext {
    LoginRequest *request;
    Secret *password;
};

// The library's own module: its resources hold the template.
HINSTANCE LibraryInstance() {
#ifdef _WIN32
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
#else
    return GetModuleHandleA(nullptr);
#endif
}

// Overwrites a field's text in place before emptying it, so that neither
// the field nor its window text keeps the password once the dialog ends.
void WipeField(HWND dialog, int id) {
    int length = GetWindowTextLengthA(GetDlgItem(dialog, id));
    if (length > 0) SetDlgItemTextA(dialog, id, std::string(size_t(length), '*').c_str());
    SetDlgItemTextA(dialog, id, "");
}

void OnInit(HWND dialog, const LoginContext &context) {
    const LoginRequest &request = *context.request;
    std::string server = request.server + " (" + request.engine + ")";
    SetDlgItemTextA(dialog, CTL_LOGIN_SERVER, server.c_str());
    SetDlgItemTextA(dialog, CTL_LOGIN_DATABASE, request.database.empty() ? "(none chosen yet)" : request.database.c_str());
    SetDlgItemTextA(dialog, CTL_LOGIN_LINK, request.encrypted ? "encrypted (TLS)" : "not encrypted");
    std::string message = request.message.empty() ? "The server asks for the password of this user." : request.message;
    SetDlgItemTextA(dialog, CTL_LOGIN_MESSAGE, message.c_str());
    SetDlgItemTextA(dialog, CTL_LOGIN_USER, request.user.c_str());
    SendDlgItemMessageA(dialog, CTL_LOGIN_USER, EM_LIMITTEXT, kUserNameSize - 1, 0);
    SendDlgItemMessageA(dialog, CTL_LOGIN_PASSWORD, EM_LIMITTEXT, Secret::kCapacity - 1, 0);
    SetFocus(GetDlgItem(dialog, CTL_LOGIN_PASSWORD));
}

void OnOk(HWND dialog, LoginContext &context) {
    char user[kUserNameSize];
    GetDlgItemTextA(dialog, CTL_LOGIN_USER, user, kUserNameSize);
    context.request->user = user;
    GetDlgItemTextA(dialog, CTL_LOGIN_PASSWORD, context.password->buffer(), int(Secret::kCapacity));
    context.password->Settle();
    WipeField(dialog, CTL_LOGIN_PASSWORD);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK LoginDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        OnInit(dialog, *reinterpret_cast<LoginContext *>(lParam));
        return FALSE;  // the focus is set: in the password field
    case WM_COMMAND: {
        auto *context = reinterpret_cast<LoginContext *>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (context == nullptr) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            OnOk(dialog, *context);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            WipeField(dialog, CTL_LOGIN_PASSWORD);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

bool ShowLoginDialog(LoginRequest &request, Secret &password) {
    password.Clear();
    LoginContext context{&request, &password};
    INT_PTR result = DialogBoxParamA(LibraryInstance(), "KORVO_LOGIN", GetActiveWindow(), LoginDialogProc,
                                     reinterpret_cast<LPARAM>(&context));
    if (result == IDOK) return true;
    password.Clear();
    return false;
}

// Registered as the library loads.
struct Registrar {
    Registrar() { RegisterLoginDialog(ShowLoginDialog); }
} registrar;

}  // namespace

}  // namespace korvo
