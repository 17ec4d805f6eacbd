// What every engine provides to the front: a connection that lists
// databases, tables and fields as streams the front pulls one item at a
// time, opened from the target a server name points at.  Engines report
// failure by throwing Failure; the front catches it at the C boundary and
// keeps the text for GetErrorText.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine_common/login.h"
#include "engine_common/wait_watch.h"

namespace korvo {

struct Failure {
    std::string text;
    // No other host of the name is tried: the user cancelled a login, or
    // the server refused every password typed.
    bool final = false;
};

[[noreturn]] void Fail(std::string text);
// Fails so that no other host of the name is tried.
[[noreturn]] void FailFinally(std::string text);

// A reply still on its way on an engine's session: the rest of a listing
// the server streams, or a batch asked for ahead.  A connection carries
// one command at a time, so any other command on the session first takes
// it in.
class PendingReply {
public:
    virtual void TakeIn() = 0;

protected:
    ~PendingReply() = default;
};

struct FieldRecord {
    std::string name;
    int32_t type = 0;
    int32_t length = -1;
    uint32_t flags = 0;
};

// Next() fills the item and returns true, or returns false at the end.
// It fetches from the engine in bounded batches as it goes.
class NameStream {
public:
    virtual ~NameStream() = default;
    virtual bool Next(std::string &name) = 0;
};

class FieldStream {
public:
    virtual ~FieldStream() = default;
    virtual bool Next(FieldRecord &field) = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual void SelectDatabase(const std::string &database) = 0;
    virtual std::unique_ptr<NameStream> ListDatabases() = 0;
    virtual std::unique_ptr<NameStream> ListTables() = 0;
    virtual std::unique_ptr<FieldStream> ListFields(const std::string &table) = 0;
};

// Where a connection goes, from the server name and the profile.
struct SqliteTarget {
    std::string directory;
};

struct NetworkHost {
    std::string host;  // without brackets
    std::string port;  // empty: the target's port
    bool operator==(const NetworkHost &) const = default;
};

struct NetworkTarget {
    // The name as the engine's client reads it whole (a connection URI, a
    // data source or connection string), as typed; empty otherwise.
    std::string uri;
    std::vector<NetworkHost> hosts;  // tried in this order; empty with a uri
    std::string port;  // for hosts without their own: the profile's "Port"; empty: the engine's default
    std::string user;  // empty: the engine's default
    // A password the name held apart from a uri (user:password@host), for
    // this connection only; null: none.  (A uri's stays in it.)
    std::shared_ptr<Secret> password;
    // Asks the user for a password the server wants; null: nobody to ask.
    LoginPrompt login = nullptr;
    // The library's watch on long waits, for a module to take (wait_watch.h).
    const WaitWatch *waits = nullptr;
};

// "host:port", with brackets around an IPv6 address.
std::string HostLabel(const NetworkHost &host);

// A name of several hosts of which none would do fails with each host and
// the first line of its reason, the first host first:
// "h1:5432: Connection refused; h2:5432: session is read-only".
struct HostFailure {
    std::string host;    // as HostLabel gives it
    std::string reason;
};
[[noreturn]] void FailEveryHost(const std::vector<HostFailure> &failures);

// A connect over a name's hosts ends within kAllHostsSeconds in all: a
// further host is tried only while its whole connect time-out still fits,
// and the others are named as not tried.
inline constexpr int kAllHostsSeconds = 60;
inline constexpr char kHostNotTried[] = "not tried: the 60 seconds for all hosts were spent";
inline bool AnotherHostFits(std::chrono::steady_clock::time_point start, int hostSeconds) {
    return std::chrono::steady_clock::now() - start + std::chrono::seconds(hostSeconds) <=
           std::chrono::seconds(kAllHostsSeconds);
}

// What a server name points at: a directory of database files, or a
// server.  Every engine's entry takes it (its folder's engine.h:
// std::unique_ptr<Connection> Connect(const Target &)); a server's target
// also takes the profile's "Port" and "Username" where the name leaves
// them open.
using Target = std::variant<SqliteTarget, NetworkTarget>;

}  // namespace korvo
