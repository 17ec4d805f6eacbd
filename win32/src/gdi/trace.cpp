// The drawing trace.
#include "gdi/trace.h"

#include <cstdio>
#include <cstdlib>

namespace w32 {
namespace {

// Writes drawing calls as text lines to the file named by W32_TRACE. The call-specific functions
// format a line and hand it to TraceLine, which drops it unless TraceEnabled has a file open. One
// shared state holds the open file and whether the variable was read; ResetTrace clears both.
struct TraceState {
    bool read = false;
    FILE *file = nullptr;
};

TraceState &State() {
    static TraceState state;
    return state;
}

}  // namespace

bool TraceEnabled() {
    TraceState &s = State();
    if (!s.read) {
        // Set before the open, so an unset variable or a failed open is not tried again until
        // ResetTrace.
        s.read = true;
        const char *path = std::getenv("W32_TRACE");
        if (path != nullptr && *path != '\0') {
            s.file = std::fopen(path, "a");
        }
    }
    return s.file != nullptr;
}

void TraceLine(const std::string &line) {
    if (!TraceEnabled()) {
        return;
    }
    FILE *f = State().file;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

std::string TraceEscape(const char *text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that byte 0xE9 prints as \xE9 rather than sign-extended where char is
        // signed.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

void TraceRectangle(int left, int top, int right, int bottom) {
    char line[96];
    std::snprintf(line, sizeof line, "Rectangle %d,%d,%d,%d", left, top, right, bottom);
    TraceLine(line);
}

void TraceDrawText(const RECT &rect, int count, UINT format, const char *text, size_t length) {
    // The longest numbers bring this head to about 100 characters; the text, of any length, is
    // joined on outside the buffer.
    char head[160];
    std::snprintf(head, sizeof head, "DrawTextA %d,%d,%d,%d count=%d format=%u text=\"", int(rect.left),
                  int(rect.top), int(rect.right), int(rect.bottom), count, format);
    TraceLine(head + TraceEscape(text, length) + "\"");
}

void ResetTrace() {
    TraceState &s = State();
    if (s.file != nullptr) {
        std::fclose(s.file);
    }
    // Drops the closed pointer as well as the read flag.
    s = TraceState{};
}

}  // namespace w32
