// Stock objects, selection, deletion, DC state and the system colours.
#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "gdi_canvas.h"

namespace {

using ObjectsTest = GdiTest;

// Stock objects are compared by handle, which works because GetStockObject gives the same handle
// for an index each time.
TEST_F(ObjectsTest, new_dc_has_black_pen_white_brush_system_font_black_on_opaque_white) {
    Canvas c;
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(c.dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    EXPECT_EQ(GetObjectType(c.dc), DWORD(OBJ_DC));
}

TEST_F(ObjectsTest, stock_objects_have_their_types) {
    const struct {
        int index;
        DWORD type;
    } cases[] = {{WHITE_BRUSH, OBJ_BRUSH}, {LTGRAY_BRUSH, OBJ_BRUSH}, {GRAY_BRUSH, OBJ_BRUSH},
                 {DKGRAY_BRUSH, OBJ_BRUSH}, {BLACK_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH},
                 {WHITE_PEN, OBJ_PEN},      {BLACK_PEN, OBJ_PEN},      {NULL_PEN, OBJ_PEN},
                 {SYSTEM_FONT, OBJ_FONT},   {DEFAULT_GUI_FONT, OBJ_FONT}, {ANSI_VAR_FONT, OBJ_FONT},
                 {ANSI_FIXED_FONT, OBJ_FONT}};
    for (const auto &k : cases) {
        EXPECT_EQ(GetObjectType(GetStockObject(k.index)), k.type) << "stock object " << k.index;
    }
    // The last error is cleared first so that a value left by an earlier call cannot satisfy the
    // check. Index 9 is a gap in the Win32 stock numbering.
    SetLastError(0);
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A DC has a separate slot for pen, brush and font, and the object's own type picks the slot.
// Selecting a second brush therefore returns the first one and leaves the blue pen and the new
// font in place.
TEST_F(ObjectsTest, select_object_returns_the_previous_object_of_its_kind) {
    Canvas c;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    // A negative height asks for the character height without internal leading. This font, like
    // the pen and brush, is released by the fixture's TearDown.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    EXPECT_EQ(SelectObject(c.dc, red), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(c.dc, blue), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(c.dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(c.dc, GetStockObject(BLACK_BRUSH)), red);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), blue);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), font);
}

// For permanent objects DeleteObject reports success but does nothing, so code that deletes
// whatever brush it was handed cannot take a shared one away from the others. A created object's
// handle is dead right after the call.
TEST_F(ObjectsTest, delete_object_frees_created_objects_and_never_stock_ones) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), 0u);
    for (HGDIOBJ permanent : {GetStockObject(WHITE_BRUSH), GetStockObject(SYSTEM_FONT),
                              static_cast<HGDIOBJ>(GetSysColorBrush(COLOR_BTNFACE))}) {
        EXPECT_TRUE(DeleteObject(permanent));
        EXPECT_NE(GetObjectType(permanent), 0u);
    }
    // System colour brushes are shared, not made per call: both calls give one handle, even after
    // the attempt to delete it above.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
}

// The DC must hold on to the brush itself or its data, not look it up by handle at drawing time,
// since the handle is gone when Rectangle runs.
TEST_F(ObjectsTest, deleting_a_selected_brush_leaves_the_dc_drawing_with_it) {
    Canvas c;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc, red);
    DeleteObject(red);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 0, 0, 4, 4);
    // Pixel order: red is the high byte here, whereas RGB(255, 0, 0) is 0x0000FF.
    EXPECT_EQ(c.At(1, 1), 0xFF0000u);
}

TEST_F(ObjectsTest, invalid_handles_fail_with_the_documented_value_and_error) {
    Canvas c;
    // Both values are made up and match no handle that the test created.
    HDC badDC = reinterpret_cast<HDC>(uintptr_t(0xBAD0));
    HGDIOBJ badObject = reinterpret_cast<HGDIOBJ>(uintptr_t(0xBAD4));
    RECT r{0, 0, 4, 4};
    // Each entry makes one call with a bad handle and says whether it returned its own failure
    // value, since that differs: null, FALSE, 0 or CLR_INVALID. The lambdas capture nothing, so
    // they convert to plain function pointers, and what they need comes in as arguments.
    const struct {
        const char *call;
        bool (*failed)(HDC dc, HDC bad, HGDIOBJ badObject, RECT *r);
    } cases[] = {
        {"SelectObject dc", [](HDC, HDC b, HGDIOBJ, RECT *) { return SelectObject(b, GetStockObject(BLACK_PEN)) == nullptr; }},
        {"SelectObject object", [](HDC d, HDC, HGDIOBJ o, RECT *) { return SelectObject(d, o) == nullptr; }},
        {"DeleteObject", [](HDC, HDC, HGDIOBJ o, RECT *) { return DeleteObject(o) == FALSE; }},
        {"GetObjectType", [](HDC, HDC, HGDIOBJ o, RECT *) { return GetObjectType(o) == 0; }},
        {"Rectangle", [](HDC, HDC b, HGDIOBJ, RECT *) { return Rectangle(b, 0, 0, 1, 1) == FALSE; }},
        {"DrawTextA", [](HDC, HDC b, HGDIOBJ, RECT *q) { return DrawTextA(b, "x", 1, q, 0) == 0; }},
        {"FillRect brush", [](HDC d, HDC, HGDIOBJ o, RECT *q) { return FillRect(d, q, static_cast<HBRUSH>(o)) == 0; }},
        {"GetPixel", [](HDC, HDC b, HGDIOBJ, RECT *) { return GetPixel(b, 0, 0) == CLR_INVALID; }},
        {"SetTextColor", [](HDC, HDC b, HGDIOBJ, RECT *) { return SetTextColor(b, 0) == CLR_INVALID; }},
        {"GetTextMetricsA", [](HDC, HDC b, HGDIOBJ, RECT *) {
             TEXTMETRICA tm;
             return GetTextMetricsA(b, &tm) == FALSE;
         }},
    };
    for (const auto &k : cases) {
        // Reset for each entry; otherwise the error left by one call would hide a following call
        // that sets none.
        SetLastError(0);
        EXPECT_TRUE(k.failed(c.dc, badDC, badObject, &r)) << k.call;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << k.call;
    }
}

TEST_F(ObjectsTest, get_object_reads_back_brush_and_font) {
    LOGBRUSH lb{};
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // On success GetObjectA returns the number of bytes it wrote, here the whole structure.
    ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
    EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
    LOGFONTA in{};
    in.lfHeight = -11;
    in.lfWeight = FW_BOLD;
    std::strcpy(in.lfFaceName, "Arial");
    LOGFONTA out{};
    ASSERT_EQ(GetObjectA(CreateFontIndirectA(&in), sizeof out, &out), int(sizeof out));
    EXPECT_EQ(out.lfHeight, -11);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_STREQ(out.lfFaceName, "Arial");
}

TEST_F(ObjectsTest, restore_dc_brings_back_the_saved_state) {
    Canvas c;
    // SaveDC returns the depth of the saved-state stack, so the first save on a new DC gives 1.
    const int saved = SaveDC(c.dc);
    ASSERT_EQ(saved, 1);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    // A negative number counts back from the top, so -1 is the latest save. Restoring also removes
    // it, which is why the same call fails below with nothing left on the stack.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    SetLastError(0);
    EXPECT_FALSE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ObjectsTest, system_colours_follow_the_classic_scheme) {
    const struct {
        int index;
        COLORREF color;
    } cases[] = {{COLOR_BTNFACE, RGB(192, 192, 192)}, {COLOR_WINDOW, RGB(255, 255, 255)},
                 {COLOR_WINDOWTEXT, RGB(0, 0, 0)},    {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
                 {COLOR_ACTIVECAPTION, RGB(0, 0, 128)}, {COLOR_INACTIVECAPTION, RGB(128, 128, 128)},
                 {COLOR_MENU, RGB(192, 192, 192)},    {COLOR_BACKGROUND, RGB(0, 128, 128)},
                 {COLOR_BTNSHADOW, RGB(128, 128, 128)}, {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}};
    for (const auto &k : cases) {
        EXPECT_EQ(GetSysColor(k.index), k.color) << "colour " << k.index;
        // The colour and its brush come from two functions, so each index is checked through both
        // and they cannot drift apart.
        LOGBRUSH lb{};
        GetObjectA(GetSysColorBrush(k.index), sizeof lb, &lb);
        EXPECT_EQ(lb.lbColor, k.color) << "brush " << k.index;
    }
}

TEST_F(ObjectsTest, rectangle_helpers_follow_win32) {
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 8}, r{};
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    // The larger of the left and top edges and the smaller of the right and bottom ones.
    EXPECT_EQ(r, (RECT{5, 5, 10, 8}));
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    EXPECT_EQ(r, (RECT{0, 0, 20, 10}));
    RECT far{30, 30, 40, 40};
    EXPECT_FALSE(IntersectRect(&r, &a, &far));
    // A failed intersection also clears the result, so the 0,0,20,10 left by the union must be
    // gone.
    EXPECT_TRUE(IsRectEmpty(&r));
    // Left and top edges belong to a rectangle, right and bottom do not: x = 0 is inside, x = 10
    // is outside.
    EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    // Inflating gives -1,-2,11,12, and the shift by 3 turns that into 2,1,14,15.
    InflateRect(&a, 1, 2);
    OffsetRect(&a, 3, 3);
    EXPECT_EQ(a, (RECT{2, 1, 14, 15}));
    RECT empty{}, copy{};
    // An empty rectangle adds nothing to a union; counting its 0,0 corner would give 0,0,20,8
    // instead of b.
    EXPECT_TRUE(UnionRect(&r, &empty, &b));
    EXPECT_EQ(r, b);
    CopyRect(&copy, &b);
    EXPECT_TRUE(EqualRect(&copy, &b));
}

}  // namespace
