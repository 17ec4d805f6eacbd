/*
 * Keeps the connections in a vector whose slots are emptied but never erased, so closing one
 * leaves the other handles valid. Lookup and removal both go through Slot, which throws for a
 * handle out of range or already closed.
 */
#include "front/connections.h"

#include <string>
#include <vector>

namespace korvo {

namespace {
std::vector<std::unique_ptr<Connection>> openConnections;

std::unique_ptr<Connection> &Slot(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= openConnections.size() || !openConnections[handle])
        Fail("no open connection with handle " + std::to_string(handle));
    return openConnections[handle];
}
}  // namespace

int AddConnection(std::unique_ptr<Connection> connection) {
    // With handles 0 to 2 open, closing 1 makes the next call return 1.
    for (size_t i = 0; i < openConnections.size(); ++i) {
        if (!openConnections[i]) {
            openConnections[i] = std::move(connection);
            return static_cast<int>(i);
        }
    }
    openConnections.push_back(std::move(connection));
    return static_cast<int>(openConnections.size() - 1);
}

Connection &FindConnection(int handle) { return *Slot(handle); }

void RemoveConnection(int handle) { Slot(handle).reset(); }

}  // namespace korvo
