// The server settings the library takes from the profile file.
#pragma once

#include <string>

namespace korvo {

// The value of key in section "Server" of KORVO.INI, or "" when the key,
// the file or the profile service itself is missing.
std::string ServerSetting(const char *key);

}  // namespace korvo
