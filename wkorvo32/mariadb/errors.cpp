#include "mariadb/engine.h"

namespace korvo::mariadb {

void FailWith(MYSQL *mysql) {
    const char *message = mysql != nullptr ? mysql_error(mysql) : nullptr;
    Fail(message != nullptr && *message != '\0' ? message : "out of memory");
}

void FailWith(MYSQL_STMT *statement) {
    const char *message = mysql_stmt_error(statement);
    Fail(message != nullptr && *message != '\0' ? message : "out of memory");
}

void FailNoDatabase() { Fail("No database selected"); }

}  // namespace korvo::mariadb
