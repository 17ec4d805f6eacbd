/*
 * server_profile.cpp - reading and writing the section "Server" of
 * KORVO.INI through the platform's profile service.
 */
#include <windows.h>

#include "server_profile.h"

void ReadServerSetting(const char *key, char *buffer, DWORD size)
{
    GetPrivateProfileStringA(PROFILE_SECTION, key, "", buffer, size, PROFILE_FILE);
}

BOOL WriteServerSetting(const char *key, const char *value)
{
    return WritePrivateProfileStringA(PROFILE_SECTION, key, value, PROFILE_FILE);
}
