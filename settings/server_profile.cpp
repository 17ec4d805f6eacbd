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

void RemovePassword(char *name)
{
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
