// Telling which engine a server name means, and where it points; and the
// pieces of name syntax that the engines' descriptions share.
#pragma once

#include <string>
#include <string_view>

#include "front/engine_table.h"

namespace korvo {

struct ClaimedName {
    const Engine *engine = nullptr;
    Target target;
};

// The first engine that claims the name (blanks around it ignored).
// Throws Failure naming the accepted forms when none does.
ClaimedName ClaimServerName(const std::string &name);

// "server name must be ..." with every engine's forms.
std::string AcceptedForms();

// True for a decimal port number from 1 to 65535.
bool IsPortNumber(const std::string &text);

bool StartsWith(std::string_view text, std::string_view prefix);

// A leading ~/ becomes $HOME/.
std::string ExpandHome(std::string_view path);

// host, host:port, [v6] or [v6]:port.
bool ParseHostPort(std::string_view text, NetworkHost &host);

// One or more of ParseHostPort's forms, separated by commas, into the
// target's hosts.
bool ParseHostList(std::string_view text, NetworkTarget &target);

}  // namespace korvo
