// The text of an RTF document, as a plain viewer shows it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace w32 {

// The document's text in UTF-8, its paragraphs (\par) and line breaks
// (\line) as "\r\n" and its tabs as "\t"; destinations that hold no text
// (font and colour tables, style sheets, document information, pictures,
// every {\* ...}) are left out, \'hh is read as Windows-1252 and \uN as
// the character N.  A document that does not start with "{\rtf" is plain
// text and is given back with its line breaks as "\r\n".
std::string RtfText(const std::string &document);

// Byte ranges [start, end) of a text, in order and apart.
using TextRuns = std::vector<std::pair<size_t, size_t>>;
// The same, with the ranges of the text that the document sets bold (\b,
// \b1 up to \b0 or \plain, and a group's end undoing what it set).
std::string RtfText(const std::string &document, TextRuns *bold);

}  // namespace w32
