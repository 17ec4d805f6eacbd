// The text of a profile file, read the way the platform reads it.
//
// The file is kept as its lines, each with the bytes it had and its own
// line ending.  Edits replace, insert or remove whole lines, so every line
// an edit does not concern is written back byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w32::profile {

struct Line {
    std::string text;    // without its line ending
    std::string ending;  // "\n", "\r\n", "\r", or for a last line empty (none)
};

struct Document {
    std::string bom;             // a UTF-8 byte-order mark the file began with
    std::vector<Line> lines;
    std::string newline = "\n";  // the file's first line ending, for added lines
};

Document Parse(std::string_view bytes);
std::string Serialize(const Document &doc);

// Lookups compare section and key names without regard to ASCII case and
// ignore blanks around them.  The first of duplicates is the one found.
std::optional<std::string> FindValue(const Document &doc, std::string_view section, std::string_view key);
std::vector<std::string> SectionNames(const Document &doc);
std::vector<std::string> KeyNames(const Document &doc, std::string_view section);

// Whether a name or value can be written so that it reads back as given:
// no line breaks, and nothing that would make the line mean something else.
bool IsWritableSection(std::string_view section);
bool IsWritableKey(std::string_view key);
bool IsWritableValue(std::string_view value);

// Edits; each returns whether the document changed.
bool SetValue(Document &doc, std::string_view section, std::string_view key, std::string_view value);
bool DeleteKey(Document &doc, std::string_view section, std::string_view key);
bool DeleteSection(Document &doc, std::string_view section);

}  // namespace w32::profile
