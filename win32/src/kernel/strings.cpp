// The string helpers of KERNEL32 and USER32, for the ANSI code page UTF-8.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <strings.h>
#include <string.h>

#include "kernel/utf8.h"

extern "C" {

int WINAPI lstrlenA(LPCSTR text) { return text ? int(strlen(text)) : 0; }

LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) {
    if (dst == nullptr || src == nullptr) return nullptr;
    return strcpy(dst, src);
}

// The size counts the terminator, and a character that doesn't fit whole is dropped: copying the
// two bytes of "é" with size 2 leaves an empty string. A size of zero or less leaves dst
// untouched.
LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int size) {
    if (dst == nullptr || src == nullptr || size <= 0) return dst;
    w32::CopyTextToBuffer(src, strlen(src), dst, size_t(size));
    return dst;
}

LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) {
    if (dst == nullptr || src == nullptr) return nullptr;
    return strcat(dst, src);
}

// A null compares as an empty string, so null and "" are equal and null sorts before other text.
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return strcmp(a ? a : "", b ? b : ""); }
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) { return strcasecmp(a ? a : "", b ? b : ""); }

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list ap;
    va_start(ap, format);
    // wsprintf writes at most 1024 characters.
    int n = vsnprintf(buffer, 1025, format, ap);
    va_end(ap);
    // vsnprintf returns the length the whole text would have had, so a longer result is brought
    // down to what the buffer received.
    return n > 1024 ? 1024 : n;
}

LPSTR WINAPI CharNextA(LPCSTR text) {
    // At the terminator the pointer stays put, so a loop of calls can't walk past the end.
    if (text == nullptr || *text == '\0') return const_cast<LPSTR>(text);
    size_t pos = 0;
    w32::Utf8Next(text, strlen(text), &pos);
    return const_cast<LPSTR>(text + pos);
}

LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current) {
    if (current <= start) return const_cast<LPSTR>(start);
    // Continuation bytes have the form 10xxxxxx; stepping over them lands on the byte that starts
    // the character, and never before start.
    const char *p = current - 1;
    while (p > start && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
    return const_cast<LPSTR>(p);
}

UINT WINAPI GetACP(void) { return CP_UTF8; }

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR wide, int wideCount) {
    (void)codePage;
    (void)flags;
    if (text == nullptr) return 0;
    // A negative count takes in the terminator, which is then converted and counted too: "A" with
    // -1 gives 2.
    size_t len = count < 0 ? strlen(text) + 1 : size_t(count);
    size_t pos = 0;
    int out = 0;
    while (pos < len) {
        uint32_t c = w32::Utf8Next(text, len, &pos);
        int units = c >= 0x10000 ? 2 : 1;
        if (wideCount > 0) {
            // Checked for both units at once, so a surrogate pair is never half written. With
            // wideCount 0 the loop only counts.
            if (out + units > wideCount) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            if (units == 2) {
                // For U+1F600 the remainder is 0xF600, which gives 0xD83D and 0xDE00.
                c -= 0x10000;
                wide[out] = WCHAR(0xD800 + (c >> 10));
                wide[out + 1] = WCHAR(0xDC00 + (c & 0x3FF));
            } else {
                wide[out] = WCHAR(c);
            }
        }
        out += units;
    }
    return out;
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR text, int count,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
    (void)codePage;
    (void)flags;
    (void)defaultChar;
    if (usedDefault) *usedDefault = FALSE;
    if (wide == nullptr) return 0;
    size_t n = 0;
    if (wideCount < 0) {
        while (wide[n]) ++n;
        ++n;
    } else {
        n = size_t(wideCount);
    }
    std::string s = w32::Utf16ToUtf8(reinterpret_cast<const uint16_t *>(wide), n);
    if (count == 0) return int(s.size());
    // An exact fit is enough, since a terminator is present only if the input included one.
    if (int(s.size()) > count) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(text, s.data(), s.size());
    return int(s.size());
}

}
