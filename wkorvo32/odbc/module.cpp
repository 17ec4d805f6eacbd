// The ODBC engine module's entry point, which the library looks up when it
// first connects to an ODBC data source.  Failures leave it as the
// front's Failure, caught at the library's C boundary.
#include "front/engine.h"

extern "C" __attribute__((visibility("default"))) korvo::Connection *korvo_connect_odbc(
    const korvo::NetworkTarget &target) {
    korvo::LentWaitWatch() = target.waits;
    return korvo::ConnectOdbc(target).release();
}
