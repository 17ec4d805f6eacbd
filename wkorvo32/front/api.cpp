// The ten exported operations.  Each one catches every failure here, at
// the C boundary, and keeps its text for GetErrorText.
#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine_common/connection.h"
#include "engine_common/login.h"
#include "front/connections.h"
#include "front/engine_table.h"
#include "front/last_error.h"
#include "front/profile.h"
#include "front/result.h"
#include "front/server_name.h"
#include "front/text_cut.h"
#include "front/wait_notice.h"
#include "wkorvo32.h"

namespace korvo {

namespace {

template <typename Operation, typename Value>
Value Guarded(Value onFailure, Operation operation) {
    try {
        return operation();
    } catch (const Failure &failure) {
        SetLastFailure(failure.text);
    } catch (const std::bad_alloc &) {
        SetLastFailure("out of memory");
    } catch (const std::exception &error) {
        SetLastFailure(error.what());
    } catch (...) {
        SetLastFailure("internal failure in the client library");
    }
    return onFailure;
}

const char *Required(const char *text, const char *what) {
    if (text == nullptr) Fail(std::string("no ") + what + " given");
    return text;
}

// Port and user from the profile fill what the name leaves open: the
// port, for each host of the name that has none of its own, and the user
// where the name gives none.
void ApplyProfile(NetworkTarget &target) {
    std::string port = ServerSetting("Port");
    if (IsPortNumber(port)) target.port = port;
    if (target.user.empty()) target.user = ServerSetting("Username");
}

// A host named twice is tried once, where it first stands.
void DropRepeatedHosts(NetworkTarget &target) {
    std::vector<NetworkHost> kept;
    for (NetworkHost &host : target.hosts) {
        if (host.port.empty()) host.port = target.port;
        if (std::find(kept.begin(), kept.end(), host) == kept.end()) kept.push_back(std::move(host));
    }
    target.hosts = std::move(kept);
}

std::unique_ptr<Connection> Open(const std::string &serverName) {
    ClaimedName name = ClaimServerName(serverName);
    if (auto *network = std::get_if<NetworkTarget>(&name.target)) {
        ApplyProfile(*network);
        DropRepeatedHosts(*network);
        network->login = WatchedLoginDialog();
        network->waits = FrontWaitWatch();
    }
    const Engine &engine = *name.engine;
    ConnectingThrough(engine.description->name);
    if (engine.connect != nullptr) return engine.connect(name.target);
    return ConnectThroughModule(engine, name.target);
}

// A listing of names ends at a bound whatever the server sends: at
// kListedNames names (some 400 MB in the caller's list at 99 bytes each,
// twice the tables of the largest catalogs we know), at kListedBytes of
// names as the engine gave them (before they are cut to kMaxNameBytes:
// a server that sends names of a megabyte is stopped after a thousand
// of them), or once it has run kListingSeconds and then waited once
// more, for at most the engine's own bound on one wait (30 s).  What was
// listed stays; the text says where the listing was cut.  A field listing
// has the same time and kListedFields fields, far more than any engine
// lets a table have (PostgreSQL 1,600, MariaDB 4,096, SQLite at most
// 32,767).  WKORVO32_LISTED_NAMES, WKORVO32_LISTED_BYTES and
// WKORVO32_LISTED_FIELDS set smaller bounds for tests.
constexpr size_t kListedNames = 4'000'000;
constexpr size_t kListedBytes = size_t(1) << 30;
constexpr size_t kListedFields = 65'536;
constexpr auto kListingSeconds = std::chrono::seconds(90);

size_t BoundFromEnvironment(const char *variable, size_t bound) {
    const char *asked = std::getenv(variable);
    if (asked == nullptr || *asked == '\0') return bound;
    char *end = nullptr;
    unsigned long long n = std::strtoull(asked, &end, 10);
    return *end == '\0' && n > 0 && n < bound ? size_t(n) : bound;
}

// A name that holds a NUL byte cannot be told apart from its first part
// once it is a C string: the listing ends there rather than cut it.
void RefuseNul(const std::string &name) {
    size_t nul = name.find('\0');
    if (nul != std::string::npos)
        Fail("a listed name holds a NUL byte after \"" + std::string(CutAtCharBoundary(name.substr(0, nul), 60)) +
             "\"");
}

bool PastListingTime(const KorvoResult &result) {
    return std::chrono::steady_clock::now() - result.started > kListingSeconds;
}

// Called with a further name in hand, of the given bytes.
void CheckListingBounds(KorvoResult &result, size_t bytes) {
    result.listedBytes += bytes;
    if (result.listed >= result.nameBound || result.listedBytes > result.byteBound || PastListingTime(result))
        Fail("the listing was cut at " + std::to_string(result.listed) + " names");
}

// Called with a further field in hand.
void CheckFieldBounds(const KorvoResult &result) {
    if (result.listed >= result.nameBound || PastListingTime(result))
        Fail("the field listing was cut at " + std::to_string(result.listed) + " fields");
}

ResultHandle NewResult(std::unique_ptr<NameStream> names, Awaited awaited, int connection) {
    auto *result = new KorvoResult;
    result->names = std::move(names);
    result->nameBound = BoundFromEnvironment("WKORVO32_LISTED_NAMES", kListedNames);
    result->byteBound = BoundFromEnvironment("WKORVO32_LISTED_BYTES", kListedBytes);
    result->awaited = awaited;
    result->server = ServerOf(connection);
    return result;
}

ResultHandle NewResult(std::unique_ptr<FieldStream> fields, const std::string &table, int connection) {
    auto *result = new KorvoResult;
    result->fields = std::move(fields);
    result->nameBound = BoundFromEnvironment("WKORVO32_LISTED_FIELDS", kListedFields);
    result->tableName = std::string(CutAtCharBoundary(table, kMaxNameBytes));
    result->awaited = Awaited::kFields;
    result->server = ServerOf(connection);
    return result;
}

// A listing that ends normally leaves no error text behind, so that a
// caller can tell a failed fetch from the end of the list.
void StartListing() { SetLastFailure(""); }

// Listed names longer than kMaxNameBytes come cut at a character
// boundary, which drops at most one character of up to four bytes.  A
// table name in that range may therefore be such a cut: it stands for the
// one listed table whose name cuts to it.  A table of exactly that name
// wins over longer ones; several longer ones make the name ambiguous.
constexpr size_t kMaxCharBytes = 4;

bool MayBeCut(const std::string &name) {
    return name.size() <= kMaxNameBytes && name.size() + kMaxCharBytes > kMaxNameBytes;
}

std::string ResolveCutName(Connection &open, const std::string &name) {
    if (!MayBeCut(name)) return name;
    bool exact = false;
    std::string match;
    size_t matches = 0;
    {
        // The listing ends before the field listing starts on the same
        // connection.
        std::unique_ptr<NameStream> tables = open.ListTables();
        std::string listed;
        while (tables->Next(listed)) {
            if (listed == name) {
                exact = true;
            } else if (listed.size() > kMaxNameBytes && CutAtCharBoundary(listed, kMaxNameBytes) == name) {
                if (matches++ == 0) match = listed;
            }
        }
    }
    if (exact || matches == 0) return name;
    if (matches > 1) Fail("ambiguous table name: several tables start with " + name);
    return match;
}

// Ends the result before the failure passes on, so that later fetches
// return NULL without asking the engine again.
template <typename Step>
bool Advance(KorvoResult &result, Step step) {
    try {
        if (step()) return true;
    } catch (...) {
        result.ended = true;
        throw;
    }
    result.ended = true;
    return false;
}

}  // namespace

}  // namespace korvo

using namespace korvo;

extern "C" {

WKORVO_API int ConnectServer(const char *server) {
    return Guarded(-1, [&] {
        WatchedCall call(Awaited::kConnect, "");
        int handle = AddConnection(Open(Required(server, "server name")));
        NoteServerOf(handle);
        return handle;
    });
}

WKORVO_API int CloseServer(int connection) {
    return Guarded(-1, [&] {
        WatchedCall call(Awaited::kNothing, ServerOf(connection));
        RemoveConnection(connection);
        ForgetServerOf(connection);
        return 0;
    });
}

WKORVO_API int SelectDatabase(int connection, const char *database) {
    return Guarded(-1, [&] {
        Connection &open = FindConnection(connection);
        WatchedCall call(Awaited::kDatabase, ServerOf(connection), Required(database, "database name"));
        open.SelectDatabase(database);
        return 0;
    });
}

WKORVO_API ResultHandle ListDatabases(int connection) {
    StartListing();
    return Guarded(ResultHandle(nullptr), [&] {
        WatchedCall call(Awaited::kDatabases, ServerOf(connection));
        ResultHandle result = NewResult(FindConnection(connection).ListDatabases(), Awaited::kDatabases, connection);
        call.ListingGoesOn();
        return result;
    });
}

WKORVO_API ResultHandle ListTables(int connection) {
    StartListing();
    return Guarded(ResultHandle(nullptr), [&] {
        WatchedCall call(Awaited::kTables, ServerOf(connection));
        ResultHandle result = NewResult(FindConnection(connection).ListTables(), Awaited::kTables, connection);
        call.ListingGoesOn();
        return result;
    });
}

WKORVO_API ResultHandle ListFields(int connection, const char *table) {
    StartListing();
    return Guarded(ResultHandle(nullptr), [&] {
        Connection &open = FindConnection(connection);
        std::string name = Required(table, "table name");
        WatchedCall call(Awaited::kFields, ServerOf(connection), name);
        ResultHandle result = NewResult(open.ListFields(ResolveCutName(open, name)), name, connection);
        call.ListingGoesOn();
        return result;
    });
}

WKORVO_API Row FetchRow(ResultHandle result) {
    if (result == nullptr || result->ended) return nullptr;
    return Guarded(Row(nullptr), [&]() -> Row {
        if (!result->names) Fail("the result holds fields, not rows");
        WatchedCall call(result->awaited, result->server);
        CountListed(result->listed);
        if (!Advance(*result, [&] {
                if (!result->names->Next(result->name)) return false;
                RefuseNul(result->name);
                CheckListingBounds(*result, result->name.size());
                return true;
            }))
            return nullptr;
        ++result->listed;
        result->name.resize(CutAtCharBoundary(result->name, kMaxNameBytes).size());
        result->row[0] = result->name.data();
        call.ListingGoesOn();
        return result->row;
    });
}

WKORVO_API FieldInfo *FetchField(ResultHandle result) {
    if (result == nullptr || result->ended) return nullptr;
    return Guarded(static_cast<FieldInfo *>(nullptr), [&]() -> FieldInfo * {
        if (!result->fields) Fail("the result holds rows, not fields");
        WatchedCall call(result->awaited, result->server, result->tableName);
        CountListed(result->listed);
        if (!Advance(*result, [&] {
                if (!result->fields->Next(result->record)) return false;
                RefuseNul(result->record.name);
                CheckFieldBounds(*result);
                return true;
            }))
            return nullptr;
        ++result->listed;
        FieldRecord &record = result->record;
        record.name.resize(CutAtCharBoundary(record.name, kMaxNameBytes).size());
        result->info.name = record.name.data();
        result->info.table = result->tableName.data();
        result->info.type = record.type;
        result->info.length = record.length;
        result->info.flags = record.flags;
        call.ListingGoesOn();
        return &result->info;
    });
}

WKORVO_API int FreeResult(ResultHandle result) {
    // Destroying a stream may talk to the engine (closing a cursor); a
    // failure there must not escape either.
    return Guarded(0, [&] {
        WatchedCall call(Awaited::kNothing, result != nullptr ? result->server : std::string());
        delete result;
        return 0;
    });
}

WKORVO_API int GetErrorText(char *buffer) {
    if (buffer == nullptr) return -1;
    CopyLastFailure(buffer);
    return 0;
}

}
