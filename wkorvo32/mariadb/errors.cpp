// Connector/C's failures as the texts the caller sees, a reply time-out
// named as such.
#include <errmsg.h>

#include <cerrno>

#include "mariadb/engine.h"

namespace korvo::mariadb {

namespace {

// The read or write time-out ends a wait as a lost connection would, but
// leaves ETIMEDOUT behind; called right after the failed call.
void FailIfTimedOut(unsigned int code) {
    if (code == CR_SERVER_LOST && errno == ETIMEDOUT) Fail(NoAnswerWithin(kReplySeconds));
}

}  // namespace

void FailWith(MYSQL *mysql) {
    if (mysql != nullptr) FailIfTimedOut(mysql_errno(mysql));
    const char *message = mysql != nullptr ? mysql_error(mysql) : nullptr;
    Fail(message != nullptr && *message != '\0' ? message : "out of memory");
}

void FailWith(MYSQL_STMT *statement) {
    FailIfTimedOut(mysql_stmt_errno(statement));
    const char *message = mysql_stmt_error(statement);
    Fail(message != nullptr && *message != '\0' ? message : "out of memory");
}

void FailNoDatabase() { Fail("No database selected"); }

}  // namespace korvo::mariadb
