/*
 * setup_dialog.cpp - the Setup dialog: shows the three server settings
 * and writes all three back on OK.
 *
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

/* True when the attribute at `text` is a password: "PWD=" or
 * "PASSWORD=", in any case, blanks allowed before the "=". */
static BOOL IsPasswordAttribute(const char *text)
{
    static const char *const keys[] = {"PWD", "PASSWORD"};
    int k;
    for (k = 0; k < 2; ++k) {
        const char *key = keys[k];
        const char *at = text;
        while (*key != '\0' && (*at == *key || *at == *key - 'A' + 'a')) {
            ++at;
            ++key;
        }
        while (*at == ' ' || *at == '\t')
            ++at;
        if (*key == '\0' && *at == '=')
            return TRUE;
    }
    return FALSE;
}

/* An ODBC connection string ("odbc:KEY=VALUE;...") is kept without its
 * password: the password is typed in Connect, or kept in the data
 * source, never in KORVO.INI.  A braced value ({a;b}, "}}" for "}") is
 * one value. */
static void DropOdbcPassword(char *text)
{
    char *read;
    char *write;
    if (strncmp(text, "odbc:", 5) != 0)
        return;
    read = write = text + 5;
    while (*read != '\0') {
        char *start = read;
        BOOL password;
        while (*read == ' ' || *read == '\t')
            ++read;
        password = IsPasswordAttribute(read);
        while (*read != '\0' && *read != ';' && *read != '=')
            ++read;
        if (*read == '=') {
            ++read;
            while (*read == ' ' || *read == '\t')
                ++read;
            if (*read == '{') {
                for (++read; *read != '\0'; ++read) {
                    if (*read == '}' && read[1] == '}')
                        ++read;
                    else if (*read == '}') {
                        ++read;
                        break;
                    }
                }
            }
            while (*read != '\0' && *read != ';')
                ++read;
        }
        if (*read == ';')
            ++read;
        if (!password) {
            memmove(write, start, (size_t)(read - start));
            write += read - start;
        }
    }
    *write = '\0';
}

/* Takes one field into a buffer of `size` and writes it as `key`. */
static BOOL SaveField(HWND dialog, int control, const char *key, char *buffer, int size)
{
    GetDlgItemTextA(dialog, control, buffer, size);
    if (control == CTL_SETUP_IP)
        DropOdbcPassword(buffer);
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
