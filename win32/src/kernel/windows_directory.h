// Where bare profile file names live, standing in for the Windows directory.
#pragma once

#include <string>

namespace w32 {

// $WINDIR when set, else $XDG_CONFIG_HOME/<program name>, else
// ~/.config/<program name>; without a trailing slash.  Never created here.
std::string WindowsDirectory();

}  // namespace w32
