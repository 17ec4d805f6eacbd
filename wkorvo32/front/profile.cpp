// The profile is read through the platform's own profile service, as the
// program reads it: KERNEL32 on Windows, the Win32 layer on Linux.  On
// Linux the layer lives in the executable, not in a library this one could
// link (a second copy inside the shared library would keep state of its
// own), so the function is a weak reference the dynamic linker binds to
// the executable's copy.  Without one (a plain test program, a benchmark)
// there is no profile and the engines' defaults apply.
#include "front/profile.h"

#include <windows.h>

#ifndef _WIN32
#pragma weak GetPrivateProfileStringA
#endif

namespace korvo {

std::string ServerSetting(const char *key) {
#ifndef _WIN32
    if (&GetPrivateProfileStringA == nullptr) return std::string();
#endif
    char value[100] = {};
    GetPrivateProfileStringA("Server", key, "", value, sizeof value, "KORVO.INI");
    return std::string(value);
}

}  // namespace korvo
