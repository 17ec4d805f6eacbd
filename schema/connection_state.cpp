/*
 * connection_state.cpp - the shared state, zero at start, and the report
 * of client library failures.
 */
#include <windows.h>

#include "connection_state.h"
#include "wkorvo32.h"

CONNECTIONSTATE ConnectionState;
HINSTANCE appInstance;

void ReportLibraryError(HWND owner)
{
    char text[KORVO_ERROR_TEXT_SIZE];

    text[0] = '\0';
    GetErrorText(text);
    text[KORVO_ERROR_TEXT_SIZE - 1] = '\0';
    MessageBoxA(owner, text, "Error in KORVO", MB_OK);
}
