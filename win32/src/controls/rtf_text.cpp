/*
 * Turns an RTF document into UTF-8 text in a single pass, without building a tree. RtfText keeps
 * two parallel stacks with one entry per open group, for left-out text and for bold; braces push
 * and pop them, and control words change the top entries. Characters pass through one lambda that
 * applies this state, encodes them and records the bold byte ranges, while line breaks are
 * appended directly. Input without the RTF signature goes to PlainText instead.
 */
#include "controls/rtf_text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace w32 {
namespace {

// The leading byte's high bits tell the sequence's length and each further byte carries six bits:
// 0x20AC becomes E2 82 AC. Values from 0x110000 up append nothing.
void AppendUtf8(std::string &out, unsigned long c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Windows-1252's characters 0x80 to 0x9F; the rest of the code page is
// Latin-1.  Unassigned bytes are U+FFFD.
unsigned long FromWindows1252(unsigned char b) {
    static const unsigned short high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Byte 0x93 takes entry 19, the opening quote U+201C; a byte outside the table is its own code
    // point.
    return (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : b;
}

bool SkippedDestination(const std::string &word) {
    static const char *const skipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
                                          "footer", "listtable", "listoverridetable", "generator"};
    for (const char *name : skipped)
        if (word == name) return true;
    return false;
}

std::string PlainText(const std::string &document) {
    std::string out;
    for (size_t i = 0; i < document.size(); ++i) {
        if (document[i] == '\r') continue;
        if (document[i] == '\n') out += '\r';
        out += document[i];
    }
    return out;
}

}  // namespace

std::string RtfText(const std::string &document) { return RtfText(document, nullptr); }

std::string RtfText(const std::string &document, TextRuns *bold) {
    // Cleared before the signature test, so that a plain-text document leaves no old ranges
    // behind.
    if (bold != nullptr) bold->clear();
    if (document.compare(0, 5, "{\\rtf") != 0) return PlainText(document);
    std::string out;
    // Per open group: whether its text is left out, and whether it is bold.
    std::vector<bool> skipping{false};
    // The bottom entry stands for text outside every group and is never popped, so back() stays
    // valid when closing braces outnumber opening ones.
    std::vector<bool> bolds{false};
    int skipAfterUnicode = 0;  // the fallback characters after \uN still to drop
    size_t i = 0, n = document.size();
    auto emit = [&](unsigned long c) {
        // Counted before the skip test, so that a fallback inside a left-out group is used up
        // there.
        if (skipAfterUnicode > 0) {
            --skipAfterUnicode;
            return;
        }
        if (skipping.back()) return;
        size_t start = out.size();
        AppendUtf8(out, c);
        if (bold == nullptr || !bolds.back()) return;
        // A bold character that follows the last range directly extends it. A line break does not
        // pass here and so parts two ranges: \b a\par b gives [0, 1) and [3, 4).
        if (!bold->empty() && bold->back().second == start)
            bold->back().second = out.size();
        else
            bold->emplace_back(start, out.size());
    };
    while (i < n) {
        char c = document[i];
        if (c == '{') {
            skipping.push_back(skipping.back());
            bolds.push_back(bolds.back());
            ++i;
        } else if (c == '}') {
            if (skipping.size() > 1) {
                skipping.pop_back();
                bolds.pop_back();
            }
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            emit(static_cast<unsigned char>(c));
            ++i;
        } else if (i + 1 >= n) {
            ++i;
        } else if (!std::isalpha(static_cast<unsigned char>(document[i + 1]))) {
            char symbol = document[i + 1];
            i += 2;
            if (symbol == '\'' && i + 2 <= n && std::isxdigit(static_cast<unsigned char>(document[i])) &&
                std::isxdigit(static_cast<unsigned char>(document[i + 1]))) {
                emit(FromWindows1252(static_cast<unsigned char>(std::strtoul(document.substr(i, 2).c_str(), nullptr, 16))));
                i += 2;
            } else if (symbol == '*') {
                skipping.back() = true;
            } else if (symbol == '~') {
                emit(0xA0);
            } else if (symbol == '\\' || symbol == '{' || symbol == '}') {
                emit(static_cast<unsigned char>(symbol));
            } else if (symbol == '\r' || symbol == '\n') {
                // In a file with \r\n endings the \n left over is dropped by the raw line-break
                // branch, so one break comes out.
                if (!skipping.back()) out += "\r\n";
            }
        } else {
            size_t start = ++i;
            while (i < n && std::isalpha(static_cast<unsigned char>(document[i]))) ++i;
            std::string word = document.substr(start, i - start);
            size_t numberStart = i;
            if (i < n && (document[i] == '-' || std::isdigit(static_cast<unsigned char>(document[i])))) ++i;
            while (i < n && std::isdigit(static_cast<unsigned char>(document[i]))) ++i;
            bool hasNumber = i > numberStart;
            long number = hasNumber ? std::strtol(document.substr(numberStart, i - numberStart).c_str(), nullptr, 10) : 0;
            if (i < n && document[i] == ' ') ++i;  // the delimiter belongs to the word
            if (SkippedDestination(word)) {
                // Only the group's own entry changes, so its closing brace brings the text back.
                skipping.back() = true;
            } else if (word == "par" || word == "line") {
                if (!skipping.back()) out += "\r\n";
            } else if (word == "b") {
                bolds.back() = !hasNumber || number != 0;
            } else if (word == "plain") {
                bolds.back() = false;
            } else if (word == "tab") {
                emit('\t');
            } else if (word == "u" && hasNumber) {
                // N is written as a signed 16-bit number, so -3913 stands for 61623 (U+F0B7).
                emit(static_cast<unsigned long>(number < 0 ? number + 65536 : number));
                skipAfterUnicode = 1;
            }
        }
    }
    return out;
}

}  // namespace w32
