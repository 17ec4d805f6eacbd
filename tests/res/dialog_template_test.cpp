// Dialog templates of test.rc read back, and damaged templates rejected.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "res/dialog_template.h"
#include "res/resources.h"
#include "template_bytes.h"

namespace {

// Reads dialog templates back through w32::ParseDialogTemplate, some compiled into the program and
// others assembled byte by byte, and compares the parsed fields with written-out values.
// TemplateOf copies an embedded template, or gives an empty vector when none is found, and
// ExpectItems compares its controls with a table. For broken input, ItemHead and OneItemTemplate
// lay out a minimal template in which a test spoils one part. The tests share no state, so their
// order does not matter.
std::vector<uint8_t> TemplateOf(const char *name) {
    w32::ResourceBlob blob;
    if (!w32::FindResourceData(RT_DIALOG, name, &blob)) return {};
    return std::vector<uint8_t>(blob.data, blob.data + blob.size);
}

// One expected control. Templates store 16-bit identifiers, so an id of -1 matches a stored 0xFFFF
// only because the parser reads it back with its sign.
struct ExpectedItem {
    const char *className;
    int id;
    const char *text;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

void ExpectItems(const std::vector<w32::DialogItemTemplate> &items, const std::vector<ExpectedItem> &expected) {
    // A fatal assertion leaves only this helper, not the calling test. It also keeps expected[i]
    // below within bounds.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const w32::DialogItemTemplate &item = items[i];
        const ExpectedItem &e = expected[i];
        EXPECT_EQ(item.className, e.className);
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(item.text, e.text);
        EXPECT_EQ(item.x, e.x);
        EXPECT_EQ(item.y, e.y);
        EXPECT_EQ(item.cx, e.cx);
        EXPECT_EQ(item.cy, e.cy);
        EXPECT_EQ(item.style, e.style);
        EXPECT_EQ(item.exStyle, e.exStyle);
        // The expectation table has no column for creation data, so controls that carry some
        // cannot be checked with this helper.
        EXPECT_TRUE(item.creationData.empty());
    }
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST(DialogTemplate, font_dialog_reads_back_as_its_rc_file_says) {
    std::vector<uint8_t> bytes = TemplateOf("SampleDialog");
    w32::DialogTemplate dialog;
    ASSERT_TRUE(w32::ParseDialogTemplate(bytes.data(), bytes.size(), &dialog));
    // DS_SETFONT is the bit that announces a point size and face name after the caption, which is
    // why both are expected below.
    EXPECT_EQ(dialog.style, DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.cx, 185);
    EXPECT_EQ(dialog.cy, 108);
    EXPECT_EQ(dialog.menu, "");
    EXPECT_EQ(dialog.className, "");
    // The dash is one 16-bit unit in the template but three UTF-8 bytes in the parsed caption.
    EXPECT_EQ(dialog.caption, "Connect \u2013 to a Server:");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.faceName, "MS Sans Serif");
    // The statements' implied styles are those rc files document; quoted
    // class names come out of windres in capitals.
    ExpectItems(dialog.items, {
        {"BUTTON", IDOK, "OK", 40, 85, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {"STATIC", -1, "Server:", 0, 55, 68, 10, kChild | WS_GROUP | SS_RIGHT, 0},
        {"EDIT", 1000, "", 80, 55, 87, 15, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {"LISTBOX", 1001, "", 0, 0, 40, 30, kChild | WS_BORDER | LBS_NOTIFY, 0},
        {"SCROLLBAR", 1002, "", 0, 30, 40, 8, kChild, 0},
        {"COMBOBOX", 1003, "", 0, 40, 40, 60, kChild | CBS_SIMPLE | CBS_SORT | WS_VSCROLL, 0},
        {"SAMPLEGAUGE", -1, "Gauge", 100, 0, 60, 12, kChild, WS_EX_CLIENTEDGE},
        {"BUTTON", IDCANCEL, "Cancel", 100, 85, 50, 14, kChild | WS_TABSTOP, 0},
    });
}

TEST(DialogTemplate, plain_dialog_has_menu_ordinal_own_class_and_no_font) {
    std::vector<uint8_t> bytes = TemplateOf("plaindialog");
    w32::DialogTemplate dialog;
    ASSERT_TRUE(w32::ParseDialogTemplate(bytes.data(), bytes.size(), &dialog));
    EXPECT_EQ(dialog.style, DWORD(WS_POPUP));
    // A menu given by number comes back as text, "#" followed by the number, so one string field
    // serves names and ordinals.
    EXPECT_EQ(dialog.menu, "#7");
    EXPECT_EQ(dialog.className, "SAMPLEDIALOGCLASS");
    EXPECT_EQ(dialog.caption, "");
    // Without DS_SETFONT the template holds no font fields, and the parser leaves zero and an
    // empty name.
    EXPECT_EQ(dialog.pointSize, 0);
    EXPECT_EQ(dialog.faceName, "");
    EXPECT_EQ(dialog.cx, 60);
    EXPECT_EQ(dialog.cy, 40);
    ExpectItems(dialog.items, {{"STATIC", -1, "#5", 2, 3, 0, 0, kChild | SS_ICON, 0}});
}

// Each cut is copied to a buffer of exactly its size, so that a read past
// the end is caught by the address sanitizer.
TEST(DialogTemplate, every_truncation_is_rejected) {
    for (const char *name : {"SAMPLEDIALOG", "PLAINDIALOG"}) {
        std::vector<uint8_t> bytes = TemplateOf(name);
        // An empty vector would run the loop below zero times and let the test pass without
        // checking anything.
        ASSERT_FALSE(bytes.empty()) << name;
        // The cut stops one byte short of the full size, because the whole template is valid and
        // would be accepted.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
            w32::DialogTemplate dialog;
            EXPECT_FALSE(w32::ParseDialogTemplate(prefix.data(), prefix.size(), &dialog)) << name << " cut at " << cut;
        }
    }
}

// A template with one item; `item` is appended after the header's strings.
std::vector<uint8_t> OneItemTemplate(DWORD style, WORD count, const std::vector<uint8_t> &item) {
    TemplateBytes t;
    // The count is written as passed, not derived from `item`, so a test can announce more items
    // than follow. The three zero-length fields at the end are menu, class and caption.
    t.Dword(style).Dword(0).Word(count).Word(0).Word(0).Word(10).Word(10).Word(0).Word(0).String("");
    // Items start on a 4-byte boundary. The header takes 18 bytes and its three empty strings 6,
    // so the first item begins at offset 24.
    return t.Align4().Bytes(item).Take();
}

// The fixed 18 bytes of an item, with identifier 7. The caller must still append the class, the
// title and the size of the creation data, in that order.
std::vector<uint8_t> ItemHead() {
    return TemplateBytes().Dword(WS_CHILD).Dword(0).Word(0).Word(0).Word(5).Word(5).Word(7).Take();
}

struct DamagedTemplate {
    const char *label;
    std::vector<uint8_t> bytes;
};

TEST(DialogTemplate, damaged_or_extended_templates_are_rejected) {
    // A fresh builder on each call, so one case's bytes cannot run into the next.
    auto item = [] { return TemplateBytes().Bytes(ItemHead()); };
    std::vector<uint8_t> goodItem = item().Word(0xFFFF).Word(0x80).String("OK").Word(0).Take();
    w32::DialogTemplate parsed;
    std::vector<uint8_t> good = OneItemTemplate(WS_POPUP, 1, goodItem);
    // The undamaged template has to parse first; otherwise the rejections below could come from a
    // mistake in the shared layout.
    ASSERT_TRUE(w32::ParseDialogTemplate(good.data(), good.size(), &parsed));
    ASSERT_EQ(parsed.items.size(), 1u);
    EXPECT_EQ(parsed.items[0].className, "BUTTON");
    EXPECT_EQ(parsed.items[0].id, 7);

    // Stored low word first, 0xFFFF0001 reads as version 1 and signature 0xFFFF, the mark of an
    // extended template. Class ordinals run from 0x80 to 0x85, so 0x86 is the first unknown one.
    // The creation data case announces 40 bytes and supplies 2.
    const DamagedTemplate cases[] = {
        {"extended signature", OneItemTemplate(0xFFFF0001, 1, goodItem)},
        {"more items than bytes", OneItemTemplate(WS_POPUP, 0xFFFF, goodItem)},
        {"two items announced, one present", OneItemTemplate(WS_POPUP, 2, goodItem)},
        {"unknown class ordinal",
         OneItemTemplate(WS_POPUP, 1, item().Word(0xFFFF).Word(0x86).String("").Word(0).Take())},
        {"empty class name", OneItemTemplate(WS_POPUP, 1, item().Word(0).String("x").Word(0).Take())},
        {"creation data past the end",
         OneItemTemplate(WS_POPUP, 1, item().Word(0xFFFF).Word(0x82).String("").Word(40).Word(1).Take())},
        {"title without terminator",
         OneItemTemplate(WS_POPUP, 1, item().Word(0xFFFF).Word(0x82).Word('a').Word('b').Take())},
        {"font face missing", OneItemTemplate(WS_POPUP | DS_SETFONT, 0, {})},
    };
    for (const DamagedTemplate &c : cases) {
        SCOPED_TRACE(c.label);
        w32::DialogTemplate dialog;
        EXPECT_FALSE(w32::ParseDialogTemplate(c.bytes.data(), c.bytes.size(), &dialog));
    }
}

TEST(DialogTemplate, creation_data_are_the_bytes_after_their_size) {
    // After the head come a class by name, a title by ordinal (0xFFFF, then 12), and a size of 3
    // that counts the data bytes but not itself.
    std::vector<uint8_t> item =
        TemplateBytes().Bytes(ItemHead()).String("MyClass").Word(0xFFFF).Word(12).Word(3).Bytes({9, 8, 7}).Take();
    std::vector<uint8_t> bytes = OneItemTemplate(WS_POPUP, 1, item);
    w32::DialogTemplate dialog;
    ASSERT_TRUE(w32::ParseDialogTemplate(bytes.data(), bytes.size(), &dialog));
    ASSERT_EQ(dialog.items.size(), 1u);
    EXPECT_EQ(dialog.items[0].className, "MyClass");
    EXPECT_EQ(dialog.items[0].text, "#12");
    EXPECT_EQ(dialog.items[0].creationData, (std::vector<uint8_t>{9, 8, 7}));
}

}  // namespace
