// GetPrivateProfileStringA and friends: the Win32 face of the profile
// service.  No file is cached; every call reads the file anew.
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/utf8.h"
#include "kernel/profile_store.h"
#include "kernel/profile_text.h"
#include "w32/kernel.h"

namespace {

using namespace w32::profile;

// A C string ends at its first NUL, so bytes after one in a file are not handed out.
std::string_view AsCString(std::string_view s) { return s.substr(0, s.find('\0')); }

// The file's document; a missing or unreadable file reads as empty.
Document Load(LPCSTR fileName) {
    Location location;
    if (!Locate(fileName, &location)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    std::string bytes;
    DWORD error = ERROR_SUCCESS;
    if (!ReadProfileBytes(location.path, &bytes, &error)) {
        SetLastError(error);
        return {};
    }
    return Parse(bytes);
}

DWORD CopyValue(std::string_view value, LPSTR buffer, DWORD size) {
    value = AsCString(value);
    return static_cast<DWORD>(w32::CopyTextToBuffer(value.data(), value.size(), buffer, size));
}

// Names each followed by a NUL, and one more NUL after the last.  When they
// do not fit, the last one that starts is cut and the result is size - 2.
DWORD CopyList(const std::vector<std::string> &names, LPSTR buffer, DWORD size) {
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t pos = 0;
    for (const std::string &full : names) {
        std::string_view name = AsCString(full);
        if (name.empty()) continue;  // it would read as the list's end
        if (pos + name.size() + 2 > size) {
            size_t room = pos + 2 <= size ? size - 2 - pos : 0;
            size_t cut = w32::Utf8CutLength(name.data(), name.size(), room);
            std::memcpy(buffer + pos, name.data(), cut);
            std::memset(buffer + pos + cut, 0, size - pos - cut);
            return size - 2;
        }
        std::memcpy(buffer + pos, name.data(), name.size());
        pos += name.size();
        buffer[pos++] = '\0';
    }
    buffer[pos] = '\0';
    if (pos == 0) buffer[1] = '\0';
    return static_cast<DWORD>(pos);
}

// Trailing blanks of a default are dropped, as the platform does.
std::string DefaultText(LPCSTR defaultValue) {
    std::string text = defaultValue != nullptr ? defaultValue : "";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR fileName) {
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    try {
        std::string fallback = DefaultText(defaultValue);
        Document doc = Load(fileName);
        if (section == nullptr) return CopyList(SectionNames(doc), buffer, size);
        if (key == nullptr) return CopyList(KeyNames(doc, section), buffer, size);
        std::optional<std::string> value = FindValue(doc, section, key);
        return CopyValue(value ? *value : fallback, buffer, size);
    } catch (...) {
        std::memset(buffer, 0, size < 2 ? size : 2);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
    try {
        std::optional<std::string> value = FindValue(Load(fileName), section, key);
        if (!value) return static_cast<UINT>(defaultValue);
        // Leading digits with an optional sign; anything after them is ignored.
        const std::string &text = *value;
        size_t i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        UINT number = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') number = number * 10 + UINT(text[i++] - '0');
        return negative ? 0u - number : number;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return static_cast<UINT>(defaultValue);
    }
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    // All three null asks to flush a cache; there is none.
    if (section == nullptr && key == nullptr && value == nullptr) return TRUE;
    try {
        Location location;
        if (section == nullptr || !Locate(fileName, &location) || !IsWritableSection(section) ||
            (key != nullptr && !IsWritableKey(key)) || (key != nullptr && value != nullptr && !IsWritableValue(value))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::function<bool(Document &)> edit;
        if (key == nullptr)
            edit = [&](Document &doc) { return DeleteSection(doc, section); };
        else if (value == nullptr)
            edit = [&](Document &doc) { return DeleteKey(doc, section, key); };
        else
            edit = [&](Document &doc) { return SetValue(doc, section, key, value); };
        DWORD error = ERROR_SUCCESS;
        if (!UpdateProfile(location, edit, &error)) {
            SetLastError(error);
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
