// The MariaDB engine's private parts, over MariaDB Connector/C.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_common/connection.h"
#include "engine_common/waits.h"

namespace korvo::mariadb {

// One server session.
struct Session {
    explicit Session(MYSQL *connection) : mysql(connection) {}
    ~Session() { mysql_close(mysql); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Makes the connection free for a command of its own.
    void Settle() {
        if (pending != nullptr) pending->TakeIn();
    }

    MYSQL *mysql;
    PendingReply *pending = nullptr;
};
using SessionPtr = std::shared_ptr<Session>;

// connect.cpp: the engine's entry, as every engine's (front/engine_table.h).
std::unique_ptr<Connection> Connect(const Target &target);

// wait.cpp: every wait for the server ends, within the bounds of
// engine_common/waits.h.  After a time-out the session is closed: later
// commands on it fail at once.
// mysql_real_connect within the connect time-out, whatever the option files say.
void ConnectWithin(MYSQL *mysql, const char *host, const char *user, const char *password, unsigned int port);
// mysql_query and mysql_store_result for the session's first commands,
// within what is left of that connect time-out: a host that logs the
// client in and then goes silent costs no more.
int QueryWhileOpening(MYSQL *mysql, const char *sql);
MYSQL_RES *StoreWhileOpening(MYSQL *mysql);
// The next result of a query of several statements: 0, -1 when there is
// none, else it failed (mysql_next_result's).
int NextResultWhileOpening(MYSQL *mysql);

// errors.cpp: a reply time-out is reported as such.
[[noreturn]] void FailWith(MYSQL *mysql);
[[noreturn]] void FailWith(MYSQL_STMT *statement);
[[noreturn]] void FailNoDatabase();

// listings.cpp
// A prepared query, every column as text.  A listing of any length is read
// a row at a time as the server streams it, and holds the session until
// its last row is read (or taken in: PendingReply); a reply bounded by the
// server's own limits (the columns of one table, a single row) comes
// whole and leaves the session free at once.
enum class Reading { kStream, kWhole };

class Query {
public:
    Query(SessionPtr session, const char *sql, const std::vector<std::string> &parameters,
          Reading reading = Reading::kStream);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    bool Next();
    bool IsNull(size_t column) const { return isNull_[column] != 0; }
    std::string Text(size_t column) const;
    // The column's bytes in the current row, valid until the next row.
    const char *Data(size_t column) const { return buffers_[column].data(); }
    size_t Length(size_t column) const;
    std::string_view View(size_t column) const { return {Data(column), Length(column)}; }
    // The columns the server's reply has: no fewer than columns, or the
    // failure that says what was listed in how many.
    void Expect(size_t columns, const char *what) const;

private:
    SessionPtr session_;
    MYSQL_STMT *statement_ = nullptr;
    std::vector<std::string> parameters_;
    std::vector<unsigned long> parameterLengths_;
    std::vector<MYSQL_BIND> parameterBinds_;
    std::vector<std::vector<char>> buffers_;
    std::vector<unsigned long> lengths_;
    std::vector<my_bool> isNull_;
    std::vector<my_bool> errors_;
    std::vector<MYSQL_BIND> resultBinds_;
    bool ended_ = false;
};

std::unique_ptr<NameStream> ListNames(const SessionPtr &session, const char *sql);
std::unique_ptr<FieldStream> ListFieldsOf(const SessionPtr &session, const std::string &table);

// types.cpp
struct ColumnType {
    std::string_view dataType;  // information_schema's DATA_TYPE
    long long characterLength = -1;
    long long precision = -1;
    bool autoIncrement = false;
};
void DescribeType(const ColumnType &column, FieldRecord &field);

}  // namespace korvo::mariadb
