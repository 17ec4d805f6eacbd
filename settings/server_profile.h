/*
 * server_profile.h - the server settings in the section "Server" of the
 * profile file KORVO.INI, always named bare so that the platform's
 * profile service finds it in the Windows directory.
 */
#ifndef SERVER_PROFILE_H
#define SERVER_PROFILE_H

#include <windows.h>

#define PROFILE_FILE "KORVO.INI"
#define PROFILE_SECTION "Server"
#define KEY_IP "IP"
#define KEY_PORT "Port"
#define KEY_USERNAME "Username"

/* Buffer sizes, terminator included: values are at most 99, 9 and 19
   characters long. */
#define IP_BUFFER_SIZE 100
#define PORT_BUFFER_SIZE 10
#define USERNAME_BUFFER_SIZE 20

/* Reads one key of "Server"; a missing file, section or key reads as the
   empty string. */
void ReadServerSetting(const char *key, char *buffer, DWORD size);

/* Writes one key of "Server"; FALSE when the file could not be written. */
BOOL WriteServerSetting(const char *key, const char *value);

/* A server name of the URI form keeps its user but never a password:
   "scheme://user:secret@host" becomes "scheme://user@host", and a
   "password=" parameter of its query goes.  The login dialog asks for the
   password at Connect.  An "odbc:" connection string is kept without
   its PWD or PASSWORD attribute. */
void RemovePassword(char *name);

INT_PTR CALLBACK SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
