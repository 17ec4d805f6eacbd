// The network engines whose client libraries this Windows build does not
// carry: a server name that asks for one fails with a text that says so.
#include "front/engine.h"

namespace korvo {

std::unique_ptr<Connection> ConnectPostgres(const NetworkTarget &) {
    Fail("this build of the library has no PostgreSQL engine");
}

std::unique_ptr<Connection> ConnectMariadb(const NetworkTarget &) {
    Fail("this build of the library has no MariaDB engine");
}

}  // namespace korvo
