// Telling which engine a server name means, and where it points.
#pragma once

#include <string>
#include <variant>

#include "front/engine.h"

namespace korvo {

struct PostgresName {
    NetworkTarget target;
};
struct MariadbName {
    NetworkTarget target;
};
using ServerName = std::variant<SqliteTarget, PostgresName, MariadbName>;

// Throws Failure naming the accepted forms when the name fits none.
ServerName ParseServerName(const std::string &name);

// True for a decimal port number from 1 to 65535.
bool IsPortNumber(const std::string &text);

}  // namespace korvo
