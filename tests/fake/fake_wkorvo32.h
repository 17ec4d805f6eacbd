// The recording fake of the client library.
#pragma once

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
    std::string errorText = "fake failure";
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
