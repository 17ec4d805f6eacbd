// MessageBoxA: a modal dialog laid out for its text, with the buttons of
// its type.  Without an owner it disables no window.
#include <algorithm>
#include <vector>

#include "dialog/dialog.h"
#include "display/backend.h"
#include "gdi/font.h"
#include "res/dialog_template.h"

namespace w32 {
namespace {

// Builds a dialog template in memory for a text and a row of buttons, then runs it as a modal
// dialog whose result is the identifier of the chosen button. The text is measured in pixels and
// converted to dialog units, which dialog creation scales back. The button set sits on the
// caller's stack and reaches the dialog procedure by address, first with WM_INITDIALOG and then
// through DWLP_USER. It must outlive the dialog, and does, since the modal loop ends before the
// call returns.
struct ButtonSpec {
    int id;
    const char *text;
};

// The index must lie within the buttons, because the dialog procedure uses it without checking.
struct BoxInfo {
    std::vector<ButtonSpec> buttons;
    UINT type = 0;
    int defaultIndex = 0;
};

// The order is both the order on screen and the order in which the default button is counted. An
// unknown type gets a single OK.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

bool HasButton(const BoxInfo &info, int id) {
    return std::any_of(info.buttons.begin(), info.buttons.end(), [id](const ButtonSpec &b) { return b.id == id; });
}

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto *info = reinterpret_cast<BoxInfo *>(lParam);
        SetWindowLongPtrA(box, DWLP_USER, lParam);
        // The focus starts on the default button, which need not be the first.
        DialogState *s = DialogStateOf(box);
        // Returning FALSE below makes dialog creation leave this choice alone, and activation then
        // moves the focus there.
        if (s != nullptr) s->savedFocus = GetDlgItem(box, info->buttons[size_t(info->defaultIndex)].id);
        return FALSE;
    }
    case WM_COMMAND: {
        auto *info = reinterpret_cast<BoxInfo *>(GetWindowLongPtrA(box, DWLP_USER));
        int id = LOWORD(wParam);
        if (info == nullptr) return FALSE;
        // Escape and the close box answer Cancel, or OK in a box with only OK.
        if (id == IDCANCEL && !HasButton(*info, IDCANCEL)) {
            // Boxes such as Yes/No have no neutral answer, so Escape and the close box are
            // swallowed and the box stays open.
            if ((info->type & MB_TYPEMASK) != MB_OK) return TRUE;
            id = IDOK;
        }
        if (HasButton(*info, id)) EndDialog(box, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Rounds up so that the text is not cut off: 101 pixels at base 6 over 4 give 409 / 6 = 68 units,
// which scale back to 102 pixels.
int PixelsToUnits(int pixels, int base, int divisor) { return (pixels * divisor + base - 1) / base; }

DialogItemTemplate Item(const char *className, const std::string &text, DWORD style, int id, int x, int y, int cx,
                        int cy) {
    DialogItemTemplate item;
    item.className = className;
    item.text = text;
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.id = id;
    item.x = short(x);
    item.y = short(y);
    item.cx = short(cx);
    item.cy = short(cy);
    return item;
}

// The template of a box for `text`, measured in the box's own font.
DialogTemplate LayOut(const std::string &text, const std::string &caption, const BoxInfo &info) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.caption = caption;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";

    LOGFONTA lf{};
    // The height that dialog creation works out for 8 points, so the text is measured in the same
    // font it is shown in.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::copy(t.faceName.begin(), t.faceName.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectA(&lf);
    SIZE base = FontBaseUnits(font);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE screen = ScreenSize();
    // Lines wrap at half the screen's width but at no less than 200 pixels. Measuring then
    // replaces the right and bottom edges with the extent of the text.
    RECT measure{0, 0, std::max(200, int(screen.cx) / 2), 0};
    // An empty text still takes a line.
    DrawTextA(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : int(text.size()), &measure,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // The space was measured only for its height, so its width is dropped.
    if (text.empty()) measure.right = 0;
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);

    const int margin = 10, buttonWidth = 50, buttonHeight = 14, gap = 6;
    int textWidth = PixelsToUnits(int(measure.right), int(base.cx), 4);
    int textHeight = std::max(8, PixelsToUnits(int(measure.bottom), int(base.cy), 8));
    int count = int(info.buttons.size());
    // Three buttons take 3 * 50 + 2 * 6 = 162 units, so with both margins such a box is at least
    // 182 wide.
    int buttonsWidth = count * buttonWidth + (count - 1) * gap;
    t.cx = short(std::max(textWidth, buttonsWidth) + 2 * margin);
    int buttonTop = margin + textHeight + margin;
    t.cy = short(buttonTop + buttonHeight + 7);

    // One unit wider than measured, to leave slack against an extra line break. SS_NOPREFIX
    // matches DT_NOPREFIX above, so an ampersand is measured and shown as itself.
    t.items.push_back(Item("STATIC", text, SS_LEFT | SS_NOPREFIX | WS_GROUP, -1, margin, margin, textWidth + 1,
                           textHeight));
    int x = (t.cx - buttonsWidth) / 2;
    for (int i = 0; i < count; ++i) {
        // WS_GROUP on the first button ends the text's group and starts one for the buttons,
        // within which the arrow keys move.
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == info.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        t.items.push_back(Item("BUTTON", info.buttons[size_t(i)].text, style, info.buttons[size_t(i)].id, x, buttonTop,
                               buttonWidth, buttonHeight));
        x += buttonWidth + gap;
    }
    return t;
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (owner != nullptr && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    BoxInfo info;
    info.type = type;
    info.buttons = ButtonsOf(type);
    // The default button is a number in bits 8 and up: MB_DEFBUTTON2 gives 1. MB_DEFBUTTON3 in a
    // box with two buttons gives 2, which is out of range, so the first is used.
    int requested = int((type & MB_DEFMASK) >> 8);
    info.defaultIndex = requested < int(info.buttons.size()) ? requested : 0;
    // Only a null caption becomes "Error"; an empty one stays empty.
    DialogTemplate t = LayOut(text ? text : "", caption ? caption : "Error", info);
    HWND box = CreateDialogFromTemplate(t, nullptr, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&info), true);
    if (box == nullptr) return 0;
    INT_PTR result = RunModalDialog(box, GetWindow(box, GW_OWNER));
    return int(result);
}
