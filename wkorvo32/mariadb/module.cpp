// The MariaDB engine module's entry point, which the library looks up when
// it first connects to a MariaDB server.  Failures leave it as the front's
// Failure, caught at the library's C boundary.
#include "front/engine.h"

extern "C" __attribute__((visibility("default"))) korvo::Connection *korvo_connect_mariadb(
    const korvo::NetworkTarget &target) {
    korvo::LentWaitWatch() = target.waits;
    return korvo::ConnectMariadb(target).release();
}
