/*
 * Holds one failure text for the whole process, guarded by a mutex; each new failure replaces the
 * one before.
 */
#include "front/last_error.h"

#include <cstring>
#include <mutex>
#include <string>

#include "front/text_cut.h"
#include "wkorvo32.h"

namespace korvo {

namespace {
std::mutex lastFailureLock;
std::string lastFailure;
}  // namespace

void SetLastFailure(std::string_view text) {
    // Cut to one byte less than the buffer, so CopyLastFailure can add its NUL without checking
    // lengths.
    std::string_view line = CutAtCharBoundary(FirstLine(text), KORVO_ERROR_TEXT_SIZE - 1);
    std::lock_guard<std::mutex> guard(lastFailureLock);
    lastFailure.assign(line);
}

void CopyLastFailure(char *buffer) {
    std::lock_guard<std::mutex> guard(lastFailureLock);
    std::memcpy(buffer, lastFailure.data(), lastFailure.size());
    buffer[lastFailure.size()] = '\0';
}

}  // namespace korvo
