// The table of open connections: a handle is an index into it.
#pragma once

#include <memory>

#include "engine_common/connection.h"

namespace korvo {

// Takes ownership and returns the lowest free handle.
int AddConnection(std::unique_ptr<Connection> connection);

// Throws Failure when handle names no open connection.
Connection &FindConnection(int handle);

// Throws Failure when handle names no open connection.
void RemoveConnection(int handle);

}  // namespace korvo
