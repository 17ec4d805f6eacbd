// The profile is read through the platform's own profile service, as the
// program reads it: KERNEL32 on Windows, the layer's libkernel32 on Linux,
// so that any program using the library reads the same KORVO.INI.
#include "front/profile.h"

#include <windows.h>

namespace korvo {

std::string ServerSetting(const char *key) {
    char value[100] = {};
    GetPrivateProfileStringA("Server", key, "", value, sizeof value, "KORVO.INI");
    return std::string(value);
}

}  // namespace korvo
