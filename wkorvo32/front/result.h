// The result set behind a ResultHandle: a stream of names or of fields,
// and the storage for the one Row or FieldInfo the caller may hold.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine_common/connection.h"
#include "front/wait_notice.h"
#include "wkorvo32.h"

struct KorvoResult {
    std::unique_ptr<korvo::NameStream> names;
    std::unique_ptr<korvo::FieldStream> fields;
    bool ended = false;

    // How far a listing of names or fields has come, for its bounds
    // (api.cpp) and the wait box.
    size_t listed = 0;
    size_t listedBytes = 0;
    size_t nameBound = 0;  // names or fields
    size_t byteBound = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // What the wait box says while the listing waits (front/wait_notice.h).
    korvo::Awaited awaited = korvo::Awaited::kNothing;
    std::string server;

    std::string name;
    char *row[2] = {nullptr, nullptr};

    std::string tableName;
    korvo::FieldRecord record;
    FieldInfo info{};
};
