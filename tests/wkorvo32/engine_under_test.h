// What the shared suite needs of an engine: each engine's thin fixture
// implements this and runs the suite against its real server.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "library_calls.h"

namespace korvo_test {

struct TypeCase {
    std::string column;       // a column declaration for CREATE TABLE
    std::string name;         // the column's name
    int type;
    int length;
    unsigned flags;
};

// A table of the engine's "corners" schema: a definition that a listing
// easily gets wrong, and the fields the sheet must show for it.
struct CornerCase {
    std::string test;  // what it shows, the case's name
    std::string sql;   // makes the table and what it needs, after the cases before it
    std::string table;
    std::vector<Field> fields;
};

inline void PrintTo(const CornerCase &c, std::ostream *out) { *out << c.test; }

// Defined by each engine's fixture, without its server (the cases are
// known before it starts).
std::vector<CornerCase> CornerCases();

class EngineUnderTest {
public:
    virtual ~EngineUnderTest() = default;

    // What the user types in Connect.
    virtual std::string ServerName() const = 0;
    // The same server, reached so that little of an answer it streams is
    // on its way at any time (a socket's buffers hold some hundreds of
    // kilobytes): one stopped part-way through a long listing has then
    // not sent its end.
    virtual std::string ServerNameHoldingLittle() { return ServerName(); }
    // The database the suite works in; it exists when the suite starts.
    virtual std::string Database() const = 0;
    virtual void CreateDatabase(const std::string &name) = 0;
    // SQL with double-quoted identifiers, run in the database.
    virtual void Execute(const std::string &database, const std::string &sql) = 0;

    virtual std::vector<TypeCase> TypeCases() const = 0;
    // A listing holds these names only when the engine lists them wrongly.
    virtual std::vector<std::string> HiddenDatabases() const = 0;
    // SQL that makes an internal table of the engine exist in the database.
    virtual std::string MakeInternalTable() const = 0;
    virtual std::string InternalTable() const = 0;

    // The name as the engine stores it, or "" when it cannot hold it.
    virtual std::string HeldName(const std::string &name) const = 0;
    // How the tables listing shows a table of that (held) name.
    virtual std::string ListedName(const std::string &name) const { return name; }

    virtual std::string UnknownTableText(const std::string &table) const = 0;
    virtual std::string UnknownDatabaseText(const std::string &database) const = 0;

    // Engines with a server; the embedded one has none.
    virtual bool HasServer() const = 0;
    virtual void StopServer() {}
    virtual void StartServer() {}
    // The server stops answering (SIGSTOP) and starts again; connections stay open.
    virtual void PauseServer() {}
    virtual void ResumeServer() {}
    virtual std::string ServerNameAt(const std::string &host, int port) const = 0;
    virtual std::string RefusedText(const std::string &host, int port) const = 0;
    // Starts of the texts a failed attempt on an unreachable address may give.
    virtual std::string UnreachablePrefix(const std::string &host) const = 0;
    // False where the engine's client reads a whole catalog listing before
    // it gives the first row (ODBC drivers' catalog functions): a server
    // stopped after that first row is not missed.
    virtual bool ReadsListingsAsTheyGo() const { return true; }
    // Texts a listing may end with when the server goes away under it.
    virtual std::vector<std::string> LostServerTexts() const = 0;
};

// Defined by each engine's fixture.
EngineUnderTest &Engine();

std::string Quoted(const std::string &identifier);

}  // namespace korvo_test
