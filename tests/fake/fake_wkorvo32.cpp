/*
 * Answers the client library's calls from a script set by the test and logs each call, so a test
 * can check both what the program does with the answers and what it asked for. A listing call
 * copies the scripted items into a new result, the fetch calls step through it, and FreeResult
 * deletes it. Script, log, open count and last error are globals shared by all calls without
 * locking, and Reset puts them back to their starting state between tests.
 */
#include "fake_wkorvo32.h"

#include <cstdio>
#include <cstring>
#include <memory>

// One open listing. It owns its items and the buffers that fetches return pointers to, so a
// fetched row or field is valid only until the next fetch or FreeResult.
struct KorvoResult {
    enum Kind { Names, Fields } kind;
    std::vector<std::string> names;
    std::vector<fake::Field> fields;
    // Index of the item to fetch next, and so also the number already delivered.
    size_t next = 0;
    // How many items are delivered before the listing fails: with 2, items 0 and 1 arrive and the
    // third fetch fails.
    size_t failAfter = fake::Script::kNever;
    // When not zero, FetchField makes up this many fields and ignores the scripted ones.
    size_t generated = 0;
    char generatedName[32] = {};
    char *row[2] = {nullptr, nullptr};
    FieldInfo info{};
};

namespace fake {
namespace {

Script g_script;
std::vector<std::string> g_log;
// Results created and not yet freed; above zero after the program has finished, it reveals a leak.
int g_open = 0;
std::string g_lastError;

void Record(const std::string &line) { g_log.push_back(line); }

// A null pointer is logged as NULL without quotes, which keeps it distinct from the text "NULL"
// and avoids building a string from null.
std::string Quote(const char *s) { return s ? "\"" + std::string(s) + "\"" : "NULL"; }

ResultHandle NewResult(KorvoResult::Kind kind, size_t failAfter) {
    auto *r = new KorvoResult{};
    r->kind = kind;
    r->failAfter = failAfter;
    ++g_open;
    return r;
}

// A scripted failure: the result, with the text kept for GetErrorText.
template <typename Result>
Result Failed(Result result) {
    // Copied at the moment of failure, so changing the script afterwards does not alter the text
    // already reported.
    g_lastError = g_script.errorText;
    return result;
}

// True when the listing fails before its next item.
bool FailsHere(const KorvoResult &r) {
    if (r.next < r.failAfter) return false;
    g_lastError = g_script.errorText;
    return true;
}

}  // namespace

void Reset() {
    g_script = Script{};
    g_log.clear();
    g_open = 0;
    g_lastError.clear();
}
Script &Scripted() { return g_script; }
const std::vector<std::string> &Log() { return g_log; }
int OpenResults() { return g_open; }

}  // namespace fake

using namespace fake;

extern "C" {

int ConnectServer(const char *server) {
    Record("ConnectServer(" + Quote(server) + ")");
    // Negative results are failures and set the error text; zero and positive ones are passed on
    // and leave it as it was.
    return g_script.connectResult < 0 ? Failed(g_script.connectResult) : g_script.connectResult;
}

int CloseServer(int connection) {
    Record("CloseServer(" + std::to_string(connection) + ")");
    // Runs after the call is logged, so anything the callback triggers appears later in the log.
    if (g_script.onCloseServer) g_script.onCloseServer(connection);
    return 0;
}

int SelectDatabase(int connection, const char *database) {
    Record("SelectDatabase(" + std::to_string(connection) + ", " + Quote(database) + ")");
    return g_script.selectResult < 0 ? Failed(g_script.selectResult) : g_script.selectResult;
}

ResultHandle ListDatabases(int connection) {
    Record("ListDatabases(" + std::to_string(connection) + ")");
    // Cleared at the start of a listing, so that when a fetch returns null, empty text means the
    // end of the list and scripted text means a failure.
    g_lastError.clear();
    if (g_script.failListDatabases) return Failed(ResultHandle(nullptr));
    ResultHandle r = NewResult(KorvoResult::Names, g_script.databasesFailAfter);
    // A copy, so script changes made while the listing is open do not affect it.
    r->names = g_script.databases;
    return r;
}

ResultHandle ListTables(int connection) {
    Record("ListTables(" + std::to_string(connection) + ")");
    g_lastError.clear();
    if (g_script.failListTables) return Failed(ResultHandle(nullptr));
    ResultHandle r = NewResult(KorvoResult::Names, g_script.tablesFailAfter);
    r->names = g_script.tables;
    return r;
}

ResultHandle ListFields(int connection, const char *table) {
    Record("ListFields(" + std::to_string(connection) + ", " + Quote(table) + ")");
    g_lastError.clear();
    if (g_script.failListFields) return Failed(ResultHandle(nullptr));
    ResultHandle r = NewResult(KorvoResult::Fields, g_script.fieldsFailAfter);
    r->fields = g_script.fields;
    r->generated = g_script.generatedFields;
    return r;
}

Row FetchRow(ResultHandle result) {
    Record("FetchRow");
    // The failure check comes last because it sets the error text, which a null or wrong kind of
    // result must not do. It precedes the end check, so with three names and failAfter 3 the
    // fourth fetch reports an error, not a normal end.
    if (result == nullptr || result->kind != KorvoResult::Names || FailsHere(*result)) return nullptr;
    if (result->next >= result->names.size()) return nullptr;
    result->row[0] = result->names[result->next++].data();
    return result->row;
}

FieldInfo *FetchField(ResultHandle result) {
    Record("FetchField");
    if (result == nullptr || result->kind != KorvoResult::Fields || FailsHere(*result)) return nullptr;
    if (result->generated != 0) {
        if (result->next >= result->generated) return nullptr;
        // The third generated field is "field_2" with length 2, as the index is advanced only when
        // the length is set.
        std::snprintf(result->generatedName, sizeof result->generatedName, "field_%zu", result->next);
        result->info.name = result->generatedName;
        result->info.type = 1;
        result->info.length = int32_t(result->next++);
        result->info.flags = FLAG_NOT_NULL;
        return &result->info;
    }
    if (result->next >= result->fields.size()) return nullptr;
    // Lets a test act in the middle of a listing; it gets the index of the field about to be
    // delivered and is not called for generated fields or past the end.
    if (g_script.beforeFetchField) g_script.beforeFetchField(result->next);
    Field &f = result->fields[result->next++];
    result->info.name = f.name.data();
    result->info.table = nullptr;
    result->info.type = f.type;
    result->info.length = f.length;
    result->info.flags = f.flags;
    return &result->info;
}

int FreeResult(ResultHandle result) {
    Record("FreeResult");
    // Freeing null is logged but leaves the open count alone.
    if (result == nullptr) return 0;
    --g_open;
    delete result;
    return 0;
}

int GetErrorText(char *buffer) {
    Record("GetErrorText");
    // The buffer must hold KORVO_ERROR_TEXT_SIZE bytes; longer text is cut and still terminated.
    // The "%s" keeps percent signs in the text from being read as formats.
    std::snprintf(buffer, KORVO_ERROR_TEXT_SIZE, "%s", g_lastError.c_str());
    return 0;
}

}
