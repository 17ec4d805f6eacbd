/*
 * connection_state.cpp - the shared state, zero at start, and the report
 * of client library failures.
 */
#include <windows.h>

#include "connection_state.h"
#include "wkorvo32.h"

CONNECTIONSTATE ConnectionState;
HINSTANCE appInstance;

static void ShowLibraryError(HWND owner, const char *text)
{
    MessageBoxA(owner, text, "Error in KORVO", MB_OK);
}

void ReportLibraryError(HWND owner)
{
    char text[KORVO_ERROR_TEXT_SIZE];

    text[0] = '\0';
    GetErrorText(text);
    text[KORVO_ERROR_TEXT_SIZE - 1] = '\0';
    ShowLibraryError(owner, text);
}

/*
 * A null FetchRow or FetchField ends a listing whether it failed or not;
 * the library leaves no error text after one that ended normally.
 */
void ReportListingFailure(HWND owner)
{
    char text[KORVO_ERROR_TEXT_SIZE];

    text[0] = '\0';
    GetErrorText(text);
    text[KORVO_ERROR_TEXT_SIZE - 1] = '\0';
    if (text[0] != '\0')
        ShowLibraryError(owner, text);
}
