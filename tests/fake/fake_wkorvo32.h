// The recording fake of the client library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wkorvo32.h"

namespace fake {

struct Field {
    std::string name;
    int32_t type = 1;
    int32_t length = 4;
    uint32_t flags = 0;
};

struct Script {
    int connectResult = 0;
    int selectResult = 0;
    bool failListDatabases = false;
    bool failListTables = false;
    bool failListFields = false;
    // The text GetErrorText gives after a scripted failure; a listing
    // clears it when it starts, as the library does.
    std::string errorText = "fake failure";
    // A listing that fails after this many items: the next fetch returns
    // NULL and leaves errorText.  kNever: it ends normally.
    static constexpr size_t kNever = SIZE_MAX;
    size_t databasesFailAfter = kNever;
    size_t tablesFailAfter = kNever;
    size_t fieldsFailAfter = kNever;
    std::vector<std::string> databases;
    std::vector<std::string> tables;
    std::vector<Field> fields;
    // When not zero, the field listing makes this many fields on the fly
    // ("field_N", integer, length N) instead of `fields`, in constant memory.
    size_t generatedFields = 0;
    // Runs before each FetchField (an arriving field), with its index.
    std::function<void(size_t)> beforeFetchField;
    // Runs inside CloseServer.
    std::function<void(int)> onCloseServer;
};

// Clears the log and puts a fresh script in place.
void Reset();
Script &Scripted();
// One line per call, e.g. "ListFields(0, \"t\")".
const std::vector<std::string> &Log();
int OpenResults();  // result sets not yet freed

}  // namespace fake
