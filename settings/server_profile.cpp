/*
 * server_profile.cpp - reading and writing the section "Server" of
 * KORVO.INI through the platform's profile service.
 */
#include <windows.h>
#include <string.h>

#include "server_profile.h"

void ReadServerSetting(const char *key, char *buffer, DWORD size)
{
    GetPrivateProfileStringA(PROFILE_SECTION, key, "", buffer, size, PROFILE_FILE);
}

BOOL WriteServerSetting(const char *key, const char *value)
{
    return WritePrivateProfileStringA(PROFILE_SECTION, key, value, PROFILE_FILE);
}

/* Takes out every "password=" parameter of a URI's query. */
static void RemovePasswordParameters(char *name)
{
    char *query = strchr(name, '?');
    if (query == NULL)
        return;
    char *parameter = query + 1;
    while (*parameter != '\0') {
        size_t length = strcspn(parameter, "&");
        if (strncmp(parameter, "password=", 9) == 0) {
            char *next = parameter + length;
            if (*next == '&')
                next++;
            memmove(parameter, next, strlen(next) + 1);
            continue;
        }
        parameter += length;
        if (*parameter == '&')
            parameter++;
    }
    size_t end = strlen(name);
    while (end > 0 && name[end - 1] == '&')
        name[--end] = '\0';
    if (end > 0 && name[end - 1] == '?')
        name[--end] = '\0';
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

void RemovePassword(char *name)
{
    DropOdbcPassword(name);
    char *authority = strstr(name, "://");
    if (authority == NULL)
        return;
    authority += 3;
    char *authorityEnd = authority + strcspn(authority, "/?#");
    char *lastAt = NULL;
    for (char *p = authority; p < authorityEnd; p++) {
        if (*p == '@')
            lastAt = p;
    }
    if (lastAt != NULL) {
        char *colon = (char *)memchr(authority, ':', (size_t)(lastAt - authority));
        if (colon != NULL)
            memmove(colon, lastAt, strlen(lastAt) + 1);
    }
    RemovePasswordParameters(name);
}
