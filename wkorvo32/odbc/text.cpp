// ODBC's texts: the wide calls take UTF-16 (the driver manager converts
// for a driver that has only the narrow ones), and connection strings of
// KEY=VALUE; attributes whose values may be braced ({a;b}, "}}" for "}").
#include <cstdint>

#include "odbc/engine.h"

namespace korvo::odbc {

namespace {

void AppendUnit(WideText &out, uint32_t unit) { out.push_back(static_cast<SQLWCHAR>(unit)); }

// One UTF-8 sequence at text[at], or U+FFFD for a malformed one.
uint32_t DecodeAt(std::string_view text, size_t &at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    // Bytes 80 to BF, which only continue a sequence, and the leads C0 and C1, which could only be
    // overlong, give -1.
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    // Only the lead has been consumed here, so the bytes after it are decoded afresh: a text cut
    // off after E2 82 gives two U+FFFD.
    if (extra < 0 || at + static_cast<size_t>(extra) > text.size()) return 0xFFFD;
    // The mask keeps the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC
    // starts as 2, becomes 0x82, then 0x20AC.
    uint32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is left unread, as it may start a character of its
        // own: C3 41 gives U+FFFD and then "A".
        if ((byte(at) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (byte(at++) & 0x3F);
    }
    return code;
}

void AppendUtf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// ASCII alone and free of the locale, so the bytes of a UTF-8 sequence pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Expects the key in upper case, as ConnectionAttributes gives it.
bool IsPasswordKey(const std::string &key) { return key == "PWD" || key == "PASSWORD"; }

}  // namespace

WideText Wide(std::string_view text, bool bytes) {
    WideText out;
    out.reserve(text.size());
    if (bytes) {
        // Without the cast a byte from 80 up would be sign-extended where char is signed; C3 A9
        // must become the units 00C3 00A9.
        for (char c : text) out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    for (size_t at = 0; at < text.size();) {
        uint32_t code = DecodeAt(text, at);
        if (code >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, whose upper ten
            // bits give D83D and lower ten DE00.
            code -= 0x10000;
            AppendUnit(out, 0xD800 | (code >> 10));
            AppendUnit(out, 0xDC00 | (code & 0x3FF));
        } else {
            AppendUnit(out, code);
        }
    }
    return out;
}

std::string Narrow(const SQLWCHAR *text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t unit = text[i];
        // The second half is looked for only within length, so a pair split by the end of a buffer
        // counts as a lone surrogate and becomes U+FFFD.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (unit >= 0xD800 && unit < 0xE000) {
            unit = 0xFFFD;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::string ConnectionValue(std::string_view value) {
    // An empty value is braced too, as {}, which ConnectionAttributes reads back as empty.
    if (value.find_first_of(";{}=[]()!,?*@ \t") == std::string_view::npos && !value.empty()) return std::string(value);
    std::string braced = "{";
    for (char c : value) {
        braced += c;
        // A closing brace is doubled so that it does not end the value: a}b becomes {a}}b}.
        if (c == '}') braced += '}';
    }
    return braced + "}";
}

// Attributes keep their order, and a repeated key is kept each time.
std::vector<Attribute> ConnectionAttributes(std::string_view text) {
    std::vector<Attribute> attributes;
    size_t at = 0;
    while (at < text.size()) {
        size_t equals = text.find('=', at);
        size_t semicolon = text.find(';', at);
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            // A part without a value: skipped, as drivers skip it.
            if (semicolon == std::string_view::npos) break;
            at = semicolon + 1;
            continue;
        }
        Attribute attribute;
        for (char c : text.substr(at, equals - at))
            if (c != ' ' && c != '\t') attribute.key += Upper(c);
        at = equals + 1;
        if (at < text.size() && text[at] == '{') {
            // Inside braces a semicolon is part of the value. If the closing brace is absent, the
            // value runs to the end of the text.
            for (++at; at < text.size(); ++at) {
                if (text[at] == '}') {
                    if (at + 1 < text.size() && text[at + 1] == '}') {
                        attribute.value += '}';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                attribute.value += text[at];
            }
            // Whatever stands between the closing brace and the next semicolon is dropped.
            size_t end = text.find(';', at);
            at = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            size_t end = text.find(';', at);
            attribute.value = std::string(text.substr(at, end == std::string_view::npos ? end : end - at));
            at = end == std::string_view::npos ? text.size() : end + 1;
        }
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

// The string is rebuilt from its parsed attributes, not cut, so a password holding a semicolon
// goes whole: Server=db;pwd={a;b} gives SERVER=db; with the key in upper case.
std::string WithoutPassword(std::string_view text) {
    std::string out;
    for (const Attribute &attribute : ConnectionAttributes(text)) {
        if (IsPasswordKey(attribute.key)) continue;
        out += attribute.key + "=" + ConnectionValue(attribute.value) + ";";
    }
    return out;
}


}  // namespace korvo::odbc
