/*
 * setup_dialog.cpp - the Setup dialog: shows the three server settings
 * and writes all three back on OK.
 *
 * The server's name is saved without any password typed into it.
 * A write that fails is reported and the dialog stays open with what was
 * typed, so that no one believes unsaved settings were saved.  Writes
 * already done stay done: each one replaces the file whole.
 */
#include <windows.h>

#include <string.h>

#include "server_profile.h"
#include "settings_ids.h"

static BOOL OnSetupInit(HWND dialog)
{
    char ip[IP_BUFFER_SIZE];
    char port[PORT_BUFFER_SIZE];
    char username[USERNAME_BUFFER_SIZE];

    ReadServerSetting(KEY_IP, ip, IP_BUFFER_SIZE);
    SetDlgItemTextA(dialog, CTL_SETUP_IP, ip);
    ReadServerSetting(KEY_PORT, port, PORT_BUFFER_SIZE);
    SetDlgItemTextA(dialog, CTL_SETUP_PORT, port);
    ReadServerSetting(KEY_USERNAME, username, USERNAME_BUFFER_SIZE);
    SetDlgItemTextA(dialog, CTL_SETUP_USERNAME, username);
    return TRUE;
}

/* Takes one field into a buffer of `size` and writes it as `key`.  A
   password typed into the server's name is never saved. */
static BOOL SaveField(HWND dialog, int control, const char *key, char *buffer, int size)
{
    GetDlgItemTextA(dialog, control, buffer, size);
    if (control == CTL_SETUP_IP)
        RemovePassword(buffer);
    return WriteServerSetting(key, buffer);
}

static void OnSetupOk(HWND dialog)
{
    char ip[IP_BUFFER_SIZE];
    char port[PORT_BUFFER_SIZE];
    char username[USERNAME_BUFFER_SIZE];

    if (!SaveField(dialog, CTL_SETUP_IP, KEY_IP, ip, IP_BUFFER_SIZE) ||
        !SaveField(dialog, CTL_SETUP_PORT, KEY_PORT, port, PORT_BUFFER_SIZE) ||
        !SaveField(dialog, CTL_SETUP_USERNAME, KEY_USERNAME, username, USERNAME_BUFFER_SIZE)) {
        MessageBoxA(dialog, "The settings could not be saved in KORVO.INI", "Error in Dialog", MB_OK);
        return;
    }
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return OnSetupInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnSetupOk(dialog);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    return 0;
}
