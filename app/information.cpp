/*
 * information.cpp - what the program says when asked from a terminal.
 *
 * "--help" or "--version" among the words of the command line prints its
 * text on the standard output and ends the program before any window is
 * made.  Every other argument is ignored, as the program has always
 * ignored its command line.
 */
#include <stdio.h>
#include <string.h>

#include "app.h"
#include "wkorvors_version.h"

static const char helpText[] =
    "Usage: wkorvors [--help | --version]\n"
    "\n"
    "A database schema viewer: connect to a SQLite, PostgreSQL or MariaDB\n"
    "server by name (Database > Connect...), choose one of its databases and\n"
    "one of its tables (Database > Table...), and see that table's fields as\n"
    "a sheet of name, type, length, not null and key.\n"
    "\n"
    "Other arguments are ignored. The settings live in KORVO.INI in the\n"
    "Windows directory: on Linux the directory that WINDIR names, by\n"
    "default ~/.config/wkorvors. There W32_BACKEND=headless and\n"
    "W32_SCRIPT=FILE run it without a display, and the manual page\n"
    "wkorvors(1) describes every variable and file.\n";

static const char versionText[] =
    "wkorvors " WKORVORS_VERSION "\n"
    WKORVORS_COPYRIGHT "\n"
    "License: MIT <https://opensource.org/licenses/MIT>\n";

/* Whether the command line holds `word` as one of its words. */
static BOOL HasWord(const char *commandLine, const char *word)
{
    size_t length = strlen(word);
    const char *at = commandLine;

    while ((at = strstr(at, word)) != NULL) {
        BOOL startsWord = at == commandLine || at[-1] == ' ' || at[-1] == '\t';
        BOOL endsWord = at[length] == '\0' || at[length] == ' ' || at[length] == '\t';
        if (startsWord && endsWord)
            return TRUE;
        at += length;
    }
    return FALSE;
}

BOOL AnswerInformationRequest(const char *commandLine)
{
    const char *text = NULL;

    if (commandLine == NULL)
        return FALSE;
    if (HasWord(commandLine, "--help"))
        text = helpText;
    else if (HasWord(commandLine, "--version"))
        text = versionText;
    if (text == NULL)
        return FALSE;
    fputs(text, stdout);
    fflush(stdout);
    return TRUE;
}
