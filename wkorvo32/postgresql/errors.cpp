// libpq's failures as the texts the caller sees, and running a command
// that must succeed.
#include <cstring>

#include "postgresql/engine.h"

namespace korvo::postgresql {

void FailWith(PGconn *conn, const PGresult *result) {
    // The primary message alone reads best ("relation ... does not exist");
    // without one (a lost connection) libpq's own text says what happened.
    if (result != nullptr) {
        const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        if (primary != nullptr && *primary != '\0') Fail(primary);
    }
    const char *message = conn != nullptr ? PQerrorMessage(conn) : nullptr;
    if (message == nullptr || *message == '\0') Fail("out of memory");
    // A notice the server sent on its own (its shutdown) comes with the
    // severity in front, which says nothing to the user.
    std::string text = message;
    for (const char *severity : {"FATAL:  ", "ERROR:  ", "PANIC:  "})
        if (text.rfind(severity, 0) == 0) text.erase(0, std::strlen(severity));
    Fail(text);
}

}  // namespace korvo::postgresql
