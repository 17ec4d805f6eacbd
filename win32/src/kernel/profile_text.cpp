/*
 * Turns the bytes of a profile file into a list of lines and back, and looks up or edits sections
 * and keys in that list. Each line keeps its text and its ending as found, so Parse followed by
 * Serialize gives the same bytes and an edit disturbs only the lines it concerns. No index is
 * kept: lookups interpret the lines afresh through Read, and a line number they give holds only
 * until a line is inserted or erased. The editing functions return whether the document changed,
 * which lets the caller skip rewriting the file.
 */
#include "kernel/profile_text.h"

#include <unordered_set>

namespace w32::profile {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kNone = static_cast<size_t>(-1);

enum class Kind { Other, Section, Key };

// What one line means.  `name` and `value` point into the line's text;
// `nameEnd` is where a key's name ends, so a rewrite keeps what precedes it.
struct Meaning {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
    size_t nameEnd = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Only ASCII letters fold, whatever the locale. This must agree with EqualNoCase, or the name
// lists would show as two names what a lookup treats as one.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A header names the section between its first `[` and its last `]`, so
// `[C]]` is the section "C]".  A line without `=` is a key with an empty value.
Meaning Read(std::string_view text) {
    Meaning m;
    std::string_view body = Trim(text);
    if (body.empty() || body.front() == ';') return m;
    if (body.front() == '[') {
        size_t close = body.rfind(']');
        // A header that is never closed stays Other, so it neither starts a section nor ends the
        // one before it.
        if (close == std::string_view::npos) return m;
        m.kind = Kind::Section;
        // For `[C]]`, close is 3 and the two characters from index 1 give "C]". Text after the
        // last `]` is ignored.
        m.name = Trim(body.substr(1, close - 1));
        return m;
    }
    size_t eq = text.find('=');
    std::string_view name = Trim(text.substr(0, eq));
    if (name.empty()) return m;
    std::string_view value = eq == std::string_view::npos ? std::string_view() : Trim(text.substr(eq + 1));
    // The size check keeps a lone quote from counting as a pair. Just one pair is removed, so
    // `""a""` reads as `"a"`.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    m.kind = Kind::Key;
    m.name = name;
    m.value = value;
    m.nameEnd = static_cast<size_t>(name.data() + name.size() - text.data());
    return m;
}

// The first header that matches wins; a later section of the same name is not reached by lookups
// or edits.
size_t FindSection(const Document &doc, std::string_view section) {
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        Meaning m = Read(doc.lines[i].text);
        if (m.kind == Kind::Section && EqualNoCase(m.name, section)) return i;
    }
    return kNone;
}

size_t SectionEnd(const Document &doc, size_t header) {
    size_t i = header + 1;
    while (i < doc.lines.size() && Read(doc.lines[i].text).kind != Kind::Section) ++i;
    return i;
}

size_t FindKey(const Document &doc, size_t header, std::string_view key) {
    size_t end = SectionEnd(doc, header);
    for (size_t i = header + 1; i < end; ++i) {
        Meaning m = Read(doc.lines[i].text);
        if (m.kind == Kind::Key && EqualNoCase(m.name, key)) return i;
    }
    return kNone;
}

// A value that the reading would change (blanks at its ends, or matching
// quotes around it) is written inside double quotes, so it reads back as given.
std::string Render(std::string_view value) {
    // The value `"a"` is written as `""a""`, and Read then takes off the outer pair alone. A quote
    // at one end only needs no wrapping.
    bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                    (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    if (!quote) return std::string(value);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    out += value;
    out += '"';
    return out;
}

// The last line of a file may have no ending; without one, a line added after it would run on from
// its text.
void EndLine(Document &doc, size_t index) {
    std::string &ending = doc.lines[index].ending;
    if (ending.empty()) ending = doc.newline;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// A line ends at LF, CRLF or a CR alone.
Document Parse(std::string_view bytes) {
    Document doc;
    // The mark must go before the lines are split, or a header on the first line would not begin
    // with `[`.
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.bom = kBom;
        bytes.remove_prefix(kBom.size());
    }
    bool newlineSeen = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            // Text after the last break becomes a line with an empty ending; a file that ends in a
            // break gets no extra empty line.
            doc.lines.push_back({std::string(bytes.substr(pos)), std::string()});
            break;
        }
        size_t next = end + 1;
        if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
        std::string ending(bytes.substr(end, next - end));
        // The first ending found becomes the one that added lines use; with no break in the file,
        // the document's default stays.
        if (!newlineSeen) {
            doc.newline = ending;
            newlineSeen = true;
        }
        doc.lines.push_back({std::string(bytes.substr(pos, end - pos)), std::move(ending)});
        pos = next;
    }
    return doc;
}

std::string Serialize(const Document &doc) {
    size_t total = doc.bom.size();
    for (const Line &line : doc.lines) total += line.text.size() + line.ending.size();
    std::string out;
    out.reserve(total);
    out += doc.bom;
    for (const Line &line : doc.lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

std::optional<std::string> FindValue(const Document &doc, std::string_view section, std::string_view key) {
    size_t header = FindSection(doc, Trim(section));
    if (header == kNone) return std::nullopt;
    size_t line = FindKey(doc, header, Trim(key));
    if (line == kNone) return std::nullopt;
    // Read's views point into doc, so the value is copied; callers may pass a temporary document.
    return std::string(Read(doc.lines[line].text).value);
}

std::vector<std::string> SectionNames(const Document &doc) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const Line &line : doc.lines) {
        Meaning m = Read(line.text);
        // A repeated name is listed once, in its first spelling and position.
        if (m.kind == Kind::Section && seen.insert(Folded(m.name)).second) names.emplace_back(m.name);
    }
    return names;
}

std::vector<std::string> KeyNames(const Document &doc, std::string_view section) {
    std::vector<std::string> names;
    size_t header = FindSection(doc, Trim(section));
    if (header == kNone) return names;
    std::unordered_set<std::string> seen;
    size_t end = SectionEnd(doc, header);
    for (size_t i = header + 1; i < end; ++i) {
        Meaning m = Read(doc.lines[i].text);
        if (m.kind == Kind::Key && seen.insert(Folded(m.name)).second) names.emplace_back(m.name);
    }
    return names;
}

// Any name reads back from its header: the header's own `]` is its last.
bool IsWritableSection(std::string_view section) { return !HasLineBreak(section); }

// Each refused form would read back as something else: with the value 1, the key "a=b" would give
// the line `a=b=1`, which is key "a" with value "b=1".
bool IsWritableKey(std::string_view key) {
    key = Trim(key);
    return !key.empty() && key.front() != ';' && key.front() != '[' && !HasLineBreak(key) &&
           key.find('=') == std::string_view::npos;
}

// A break would split the value into further lines, which could then read as keys or headers. An
// `=` is harmless, since Read splits at the first one.
bool IsWritableValue(std::string_view value) { return !HasLineBreak(value); }

bool SetValue(Document &doc, std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    std::string keyLine = std::string(key) + "=" + Render(value);
    size_t header = FindSection(doc, section);
    if (header == kNone) {
        // The new section goes at the end of the file, so the line now last must be closed first.
        if (!doc.lines.empty()) EndLine(doc, doc.lines.size() - 1);
        doc.lines.push_back({"[" + std::string(section) + "]", doc.newline});
        doc.lines.push_back({std::move(keyLine), doc.newline});
        return true;
    }
    size_t end = SectionEnd(doc, header);
    size_t lastKey = header;
    for (size_t i = header + 1; i < end; ++i) {
        Meaning m = Read(doc.lines[i].text);
        if (m.kind != Kind::Key) continue;
        if (EqualNoCase(m.name, key)) {
            // The comparison is with the value as read, without its quotes: setting 3 where the
            // file has `"3"` leaves the line alone.
            if (m.value == value) return false;
            std::string &text = doc.lines[i].text;
            // Blanks before the name and its spelling stay, but those around `=` go: setting 5 on
            // `  Size = 3` has nameEnd 6 and gives `  Size=5`.
            text = text.substr(0, m.nameEnd) + "=" + Render(value);
            return true;
        }
        lastKey = i;
    }
    // A new key follows the section's last key, or its header if it has none, so blank lines and
    // comments at the section's end stay below it. With `[A]`, `x=1`, a blank line and `[B]`,
    // lastKey is 1 and the key goes in at index 2.
    EndLine(doc, lastKey);
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), Line{std::move(keyLine), doc.newline});
    return true;
}

bool DeleteKey(Document &doc, std::string_view section, std::string_view key) {
    size_t header = FindSection(doc, Trim(section));
    if (header == kNone) return false;
    size_t line = FindKey(doc, header, Trim(key));
    if (line == kNone) return false;
    // Only the first match goes; if the key is repeated, the next one is what a lookup then finds.
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool DeleteSection(Document &doc, std::string_view section) {
    size_t header = FindSection(doc, Trim(section));
    if (header == kNone) return false;
    size_t end = SectionEnd(doc, header);
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(header),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

}  // namespace w32::profile
