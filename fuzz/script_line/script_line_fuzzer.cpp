// Arbitrary bytes as one W32_SCRIPT line: an action or a message, never
// both and never neither.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "automation/actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string line(reinterpret_cast<const char *>(data), size);
    w32::Action action;
    std::string error;
    bool ok = w32::ParseScriptLine(line, &action, &error);
    if (ok == !error.empty()) {
        std::fprintf(stderr, "parse result %d with message \"%s\"\n", ok, error.c_str());
        std::abort();
    }
    return 0;
}
