/*
 * connection_state.cpp - the shared state, zero at start, and the report
 * of client library failures.
 */
#include <windows.h>

#include "connection_state.h"
#include "wkorvo32.h"

CONNECTIONSTATE ConnectionState;
HINSTANCE appInstance;

/* The library's last error text, always terminated. */
static void ReadErrorText(char *text)
{
    text[0] = '\0';
    GetErrorText(text);
    text[KORVO_ERROR_TEXT_SIZE - 1] = '\0';
}

void ReportLibraryError(HWND owner)
{
    char text[KORVO_ERROR_TEXT_SIZE];

    ReadErrorText(text);
    MessageBoxA(owner, text, "Error in KORVO", MB_OK);
}

/*
 * A null FetchRow or FetchField ends a listing whether it failed or not;
 * the library leaves no error text after one that ended normally.
 */
void ReportListingFailure(HWND owner)
{
    char text[KORVO_ERROR_TEXT_SIZE];

    ReadErrorText(text);
    if (text[0] != '\0')
        MessageBoxA(owner, text, "Error in KORVO", MB_OK);
}
