// The multi-line, read-only edit field: wrapping, scrolling by bar, keys
// and messages; and the text of an RTF document as the layer's document
// viewer shows it.
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "controls/edit_multiline.h"
#include "controls/rtf_text.h"
#include "dialog_fixture.h"

namespace {

using namespace w32::robot;

// Checks a multi-line edit control and an RTF-to-text converter, first as plain functions and then
// through a live window. The wrapping and RTF tests are tables: a row holds an input and its
// expected result, and byte ranges that come back are cut out of the text before comparing. The
// two window tests line up their steps first; RunProgram then creates the field that those steps
// work on. They judge the field by its replies to messages and by pixels read back from its client
// area.
struct Wrapping {
    const char *name;
    const char *text;
    int width;  // in characters: every character is 10 pixels wide here
    std::vector<std::string> lines;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const Wrapping &c, std::ostream *os) { *os << c.name; }

class MultiLineWrapping : public ::testing::TestWithParam<Wrapping> {};

// A field of 40 short lines.
std::string FortyLines() {
    std::string text;
    // The last line gets no break: a closing CR LF would add an empty 41st line and upset the
    // count of 40 and the last top line of 30.
    for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + (i < 40 ? "\r\n" : "");
    return text;
}

// There is no border style, so client coordinates start at the window's own corner and the tests
// can reckon with the size they pass to CreateWindowExA.
constexpr DWORD kViewerStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY;

// Pixels of `window`'s client rows [top, bottom) that are not `background`,
// in the columns [left, right).
int InkIn(HWND window, int left, int right, int top, int bottom, COLORREF background) {
    // Counts exact mismatches, so a blended shade at a glyph's edge is ink too. An empty range
    // gives 0.
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (ClientPixel(window, x, y) != background) ++ink;
    return ink;
}

}  // namespace

TEST_P(MultiLineWrapping, lines_break_at_line_breaks_and_wrap_at_the_last_blank_that_fits) {
    const Wrapping &c = GetParam();
    std::string text = c.text;
    // The measure charges 10 pixels a byte, not a character. In the UTF-8 case the field is 30
    // wide and each letter takes 20: a third byte would fit but would split the second letter, so
    // each line holds one letter.
    auto lines = w32::WrapLines(text, c.width * 10, [](const char *, size_t bytes) { return int(bytes) * 10; });
    std::vector<std::string> got;
    // Ranges are half-open byte offsets into the text. Line breaks and the blanks dropped at a
    // wrap lie in no range, so they are missing from the pieces.
    for (auto [from, to] : lines) got.push_back(text.substr(from, to - from));
    EXPECT_EQ(got, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MultiLineWrapping,
    ::testing::Values(Wrapping{"text that fits is one line", "one two", 10, {"one two"}},
                      Wrapping{"CR LF and LF end paragraphs", "a\r\nb\nc", 10, {"a", "b", "c"}},
                      Wrapping{"an empty paragraph is an empty line", "a\r\n\r\nb", 10, {"a", "", "b"}},
                      Wrapping{"words wrap at the last blank that fits", "one two three four", 9,
                               {"one two", "three", "four"}},
                      Wrapping{"blanks at a wrap start no line", "one    two", 4, {"one", "two"}},
                      Wrapping{"a word wider than the field breaks where it fills it", "abcdefghij", 4,
                               {"abcd", "efgh", "ij"}},
                      Wrapping{"UTF-8 characters are never split", "\xC3\xA4\xC3\xB6\xC3\xBC", 3,
                               {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC"}},
                      Wrapping{"an empty text is one empty line", "", 10, {""}}),
    [](const ::testing::TestParamInfo<Wrapping> &info) { return korvo_test::CaseName(info.param.name); });

TEST_F(DialogTest, multiline_read_only_field_scrolls_by_messages_keys_and_bar_and_ignores_typing) {
    // Static, so that the lambda given to RunProgram can set it without a capture and the steps
    // can read it later.
    static HWND edit;
    std::vector<LRESULT> tops;
    std::vector<COLORREF> firstRow;
    auto top = [] { return SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0); };
    // A snapshot of the first text row, 80 by 16 pixels. Two snapshots are equal only if the same
    // line is drawn there in the same way.
    auto row = [] {
        std::vector<COLORREF> pixels;
        for (int x = 0; x < 80; ++x)
            for (int y = 0; y < 16; ++y) pixels.push_back(ClientPixel(edit, x, y));
        return pixels;
    };
    Then([&] {
        EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 40);
        COLORREF background = ClientPixel(edit, 200, 8);
        EXPECT_GT(InkIn(edit, 0, 80, 0, 16, background), 20);  // "line 1" is drawn
        int bar = GetSystemMetrics(SM_CXVSCROLL);
        EXPECT_GT(InkIn(edit, 300 - bar, 300, 0, bar, background), 20);  // the bar's up arrow
        firstRow = row();
        tops.push_back(top());
        SendMessageA(edit, WM_VSCROLL, SB_LINEDOWN, 0);
        tops.push_back(top());
        SendMessageA(edit, WM_VSCROLL, SB_PAGEDOWN, 0);  // ten rows in 160 pixels
        tops.push_back(top());
        SendMessageA(edit, EM_LINESCROLL, 0, 100);  // stops at the last full page
        tops.push_back(top());
        SendMessageA(edit, WM_VSCROLL, SB_TOP, 0);
        tops.push_back(top());
    });
    Key("Down");
    Key("Next");
    Then([&] { tops.push_back(top()); });
    Key("Ctrl+End");
    // The field is read-only, so this must leave the text as it was; the next step compares all of
    // it.
    Type("x");
    Then([&] {
        tops.push_back(top());
        EXPECT_EQ(Text(edit), FortyLines());
        EXPECT_NE(row(), firstRow);  // "line 31" is in the first row now
        // The bar's up arrow, clicked.
        POINT p{300 - GetSystemMetrics(SM_CXVSCROLL) / 2, 4};
        // SetCursorPos takes screen coordinates, and the button events land wherever the cursor
        // is, so the point is converted and the cursor placed before the click.
        ClientToScreen(edit, &p);
        SetCursorPos(p.x, p.y);
        // These calls only queue input. The field handles it after this step returns, which is why
        // the new top line is read in the next one.
        mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    });
    Then([&] {
        tops.push_back(top());
        SendMessageA(edit, WM_VSCROLL, SB_TOP, 0);
        // Paints at once what the scroll left invalid; without it the pixels read next could still
        // show the old position.
        UpdateWindow(edit);
        EXPECT_EQ(row(), firstRow);
    });
    EXPECT_EQ(RunProgram([](HWND owner) {
                  edit = CreateWindowExA(0, "EDIT", FortyLines().c_str(), kViewerStyle, 0, 0, 300, 160, owner,
                                         reinterpret_cast<HMENU>(INT_PTR(7)), nullptr, nullptr);
                  // Key presses go to the window with the focus, so the scrolling keys need this.
                  SetFocus(edit);
              }),
              3);
    // In order: start 0, line down 1, page of ten 11, scroll by 100 held at 40 - 10 = 30, top 0;
    // then Down and Next 0 + 1 + 10 = 11, Ctrl+End 30, and the click on the arrow 29.
    EXPECT_EQ(tops, (std::vector<LRESULT>{0, 1, 11, 30, 0, 11, 30, 29}));
}

namespace {

struct RtfCase {
    const char *name;
    const char *document;
    const char *text;
};

void PrintTo(const RtfCase &c, std::ostream *os) { *os << c.name; }

class RtfText : public ::testing::TestWithParam<RtfCase> {};

}  // namespace

TEST_P(RtfText, gives_the_text_and_paragraphs_a_viewer_shows) {
    // The w32:: is needed: unqualified, RtfText names the fixture class here, not the function.
    EXPECT_EQ(w32::RtfText(GetParam().document), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, RtfText,
    ::testing::Values(
        RtfCase{"paragraphs end in CR LF and formatting words go",
                "{\\rtf1\\ansi\\deff0\\f0\\fs28\\b Title\\b0\\fs20\\par\n\\par\nBody text.\\par\n}",
                "Title\r\n\r\nBody text.\r\n"},
        RtfCase{"tables and starred groups hold no text",
                "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator x;}A\\par}",
                "A\r\n"},
        RtfCase{"escaped symbols and hex bytes in Windows-1252",
                "{\\rtf1 \\{a\\}\\\\ caf\\'e9 \\'80\\tab x\\line y}", "{a}\\ caf\xC3\xA9 \xE2\x82\xAC\tx\r\ny"},
        RtfCase{"a Unicode character drops its fallback", "{\\rtf1 \\u1488?\\u-4064?}", "\xD7\x90\xEF\x80\xA0"},
        RtfCase{"plain text keeps its lines", "one\ntwo\r\nthree", "one\r\ntwo\r\nthree"}),
    [](const ::testing::TestParamInfo<RtfCase> &info) { return korvo_test::CaseName(info.param.name); });

namespace {

struct RtfBoldCase {
    const char *name;
    const char *document;
    std::vector<std::string> bold;  // the text of each bold run
};

void PrintTo(const RtfBoldCase &c, std::ostream *os) { *os << c.name; }

class RtfBold : public ::testing::TestWithParam<RtfBoldCase> {};

}  // namespace

TEST_P(RtfBold, gives_the_runs_the_document_sets_bold) {
    w32::TextRuns runs;
    const std::string text = w32::RtfText(GetParam().document, &runs);
    std::vector<std::string> bold;
    // The runs are byte offsets into the returned UTF-8 text, not into the RTF source. The
    // accented word is four characters but its run is five bytes long.
    for (auto [from, to] : runs) bold.push_back(text.substr(from, to - from));
    EXPECT_EQ(bold, GetParam().bold);
}

// In the first case one blank after \b0 ends the control word and the second is text, so the run
// stops before it. In the skipped groups \b must not leak out: the y after them is regular.
INSTANTIATE_TEST_SUITE_P(
    Viewer, RtfBold,
    ::testing::Values(
        RtfBoldCase{"b up to b0", "{\\rtf1 \\b Title\\b0  body\\par}", {"Title"}},
        RtfBoldCase{"b1 up to plain, twice", "{\\rtf1 a \\b1 one\\plain  b \\b two\\b0\\par}", {"one", "two"}},
        RtfBoldCase{"a group's end undoes its bold", "{\\rtf1 a {\\b inner} b}", {"inner"}},
        RtfBoldCase{"a bold run holds its characters whole", "{\\rtf1 \\b caf\\'e9\\b0 }", {"caf\xC3\xA9"}},
        RtfBoldCase{"skipped groups hold no runs", "{\\rtf1{\\fonttbl\\b{\\f0 Arial;}}{\\*\\b x}y}", {}},
        RtfBoldCase{"plain text has none", "not \\b rtf", {}}),
    [](const ::testing::TestParamInfo<RtfBoldCase> &info) { return korvo_test::CaseName(info.param.name); });

// The runs a multi-line field is given are drawn in its font's bold face:
// the same word takes more ink and more width bold than regular, and the
// text after it moves right; new text has no runs.
TEST_F(DialogTest, multiline_field_draws_its_bold_runs_in_the_bold_face) {
    static HWND edit;
    static HFONT font;
    Then([&] {
        const COLORREF background = ClientPixel(edit, 290, 30);
        // Gives the first column at or after `from` with ink in the top 16 rows, or -1 when there
        // is none before column 280.
        auto firstInk = [&](int from) {
            for (int x = from; x < 280; ++x)
                if (InkIn(edit, x, x + 1, 0, 16, background) > 0) return x;
            return -1;
        };
        // "mmmm mmmm": the second word's first column, then the ink of the
        // first word, regular and bold.
        const int plainSecond = firstInk(firstInk(0) + 30);
        const int plainInk = InkIn(edit, 0, plainSecond, 0, 16, background);
        // Half-open: bytes 0 to 3, the first word. The blank and the second word stay regular.
        const w32::TextRuns firstWord{{0, 4}};
        SendMessageA(edit, w32::kEditSetBoldRuns, 0, reinterpret_cast<LPARAM>(&firstWord));
        UpdateWindow(edit);
        const int boldSecond = firstInk(firstInk(0) + 32);
        const int boldInk = InkIn(edit, 0, boldSecond, 0, 16, background);
        EXPECT_GT(boldSecond, plainSecond);
        // Bold must add more than a fifth: with 100 regular pixels, 121 is the least that passes.
        EXPECT_GT(boldInk, plainInk + plainInk / 5) << plainInk << " regular, " << boldInk << " bold";
        // The same words again, so only the loss of the runs can change the picture; position and
        // ink must return exactly to the regular values.
        SetWindowTextA(edit, "mmmm mmmm");
        UpdateWindow(edit);
        EXPECT_EQ(firstInk(firstInk(0) + 30), plainSecond);
        EXPECT_EQ(InkIn(edit, 0, plainSecond, 0, 16, background), plainInk);
    });
    EXPECT_EQ(RunProgram([](HWND owner) {
        // A negative height asks for the character height, 13 pixels, rather than the height of
        // the whole cell.
        font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
        edit = CreateWindowExA(0, "EDIT", "mmmm mmmm", kViewerStyle, 0, 0, 300, 60, owner,
                               reinterpret_cast<HMENU>(INT_PTR(7)), nullptr, nullptr);
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SetFocus(edit);
    }), 3);
    // WM_SETFONT does not pass ownership to the control, so the test deletes the font itself, and
    // only after RunProgram has returned and the field no longer draws with it.
    DeleteObject(font);
}
