// Dialogs from templates: the window in dialog units, its font, its
// controls in template order, WM_SETFONT and WM_INITDIALOG.
//
// Index:
//   font and geometry
//   CreateDialogFromTemplate
//   DialogBoxParamA, DialogBoxIndirectParamA, CreateDialogParamA
#include <algorithm>
#include <cstring>

#include "dialog/dialog.h"
#include "display/backend.h"
#include "gdi/font.h"
#include "res/dialog_template.h"
#include "res/resources.h"

namespace w32 {
namespace {

// ---- font and geometry ------------------------------------------------------------

HFONT CreateDialogFont(const DialogTemplate &t) {
    // Zeroed so that the face name copied below stays terminated. The height is negative to ask
    // for a character height rather than a cell height: 8 points give (768 + 36) / 72 = 11, hence
    // -11.
    LOGFONTA lf{};
    // Points to pixels at the screen's 96 dots per inch, rounded.
    lf.lfHeight = -((int(t.pointSize) * 96 + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    size_t n = std::min(t.faceName.size(), size_t(LF_FACESIZE - 1));
    std::memcpy(lf.lfFaceName, t.faceName.data(), n);
    return CreateFontIndirectA(&lf);
}

RECT ToPixels(SIZE base, int x, int y, int cx, int cy) {
    // Position and size are scaled separately, so a control's width does not depend on where it
    // stands. With a base width of 6, x = 1 and cx = 1 each become 2 pixels and the right edge is
    // 4, whereas scaling the edge 2 directly would give 3.
    RECT r{ScaleDialogUnits(x, int(base.cx), 4), ScaleDialogUnits(y, int(base.cy), 8), 0, 0};
    r.right = r.left + ScaleDialogUnits(cx, int(base.cx), 4);
    r.bottom = r.top + ScaleDialogUnits(cy, int(base.cy), 8);
    return r;
}

DWORD DialogExStyle(const DialogTemplate &t) {
    DWORD ex = t.exStyle;
    // Turned into an extended style here so that the frame calculation and the window's creation
    // use the same border.
    if (t.style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
    return ex;
}

// The window's outer rectangle on the screen.  The template's position is
// that of the client area: in the owner's client area, or on the screen
// with DS_ABSALIGN.
RECT PlaceDialog(const DialogTemplate &t, HWND owner, SIZE base, DWORD exStyle) {
    // Starts as the client area at the origin. Adjusting it for the frame moves left and top below
    // zero and makes room for a menu bar when the template names a menu.
    RECT frame = ToPixels(base, 0, 0, t.cx, t.cy);
    AdjustWindowRectEx(&frame, t.style, !t.menu.empty(), exStyle);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    POINT at{ScaleDialogUnits(t.x, int(base.cx), 4), ScaleDialogUnits(t.y, int(base.cy), 8)};
    SIZE screen = ScreenSize();
    if (t.style & DS_CENTER) {
        // Centring is on the screen and ignores both the template's position and the owner.
        at = POINT{(screen.cx - width) / 2, (screen.cy - height) / 2};
    } else {
        if (!(t.style & DS_ABSALIGN) && owner != nullptr) ClientToScreen(owner, &at);
        // The frame's offsets from the client area are negative.
        at.x += frame.left;
        at.y += frame.top;
    }
    // Kept on the screen where it fits.
    at.x = std::max<LONG>(0, std::min<LONG>(at.x, screen.cx - width));
    // The lower bound is applied last, so a dialog too large for the screen keeps its top left
    // corner visible: 500 pixels high on a 480 pixel screen, the inner step gives at most -20 and
    // the outer one 0.
    at.y = std::max<LONG>(0, std::min<LONG>(at.y, screen.cy - height));
    return RECT{at.x, at.y, at.x + width, at.y + height};
}

HWND CreateControl(HWND dialog, const DialogItemTemplate &item, SIZE base, HINSTANCE instance) {
    RECT r = ToPixels(base, item.x, item.y, item.cx, item.cy);
    const void *data = item.creationData.empty() ? nullptr : item.creationData.data();
    // For a child window the menu argument carries the identifier. Going through WORD makes -1
    // into 0xFFFF instead of a sign-extended pointer value.
    auto id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(static_cast<WORD>(item.id)));
    return CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                           item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog, id,
                           instance, const_cast<void *>(data));
}

// The caller may pass a control as owner; its top-level window is used instead. A handle that is
// no longer a window counts as no owner.
HWND OwnerTopLevel(HWND owner) {
    if (owner == nullptr || !IsWindow(owner)) return nullptr;
    return GetAncestor(owner, GA_ROOT);
}

}  // namespace

// ---- CreateDialogFromTemplate ---------------------------------------------------------

HWND CreateDialogFromTemplate(const DialogTemplate &t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                              bool modal) {
    // Done first, because placing, disabling and creating must all refer to the same top-level
    // window.
    owner = OwnerTopLevel(owner);
    HFONT font = (t.style & DS_SETFONT) ? CreateDialogFont(t) : nullptr;
    // The base units must be known before the dialog is placed, since its position and size are
    // scaled by them.
    SIZE base = FontBaseUnits(font);
    DWORD exStyle = DialogExStyle(t);
    RECT place = PlaceDialog(t, owner, base, exStyle);
    HMENU menu = t.menu.empty() ? nullptr : LoadMenuA(instance, t.menu.c_str());

    // A modal dialog's owner is disabled before the procedure first runs.
    HWND disabled = nullptr;
    // An owner that was already disabled is not recorded, so this dialog will not enable it when
    // it ends.
    if (modal && owner != nullptr && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled = owner;
    }
    // For use only until the state below takes over the font. From then on WM_NCDESTROY deletes
    // it, and calling this as well would delete it twice.
    auto giveBack = [&] {
        if (disabled != nullptr && IsWindow(disabled)) EnableWindow(disabled, TRUE);
        if (font != nullptr) DeleteObject(font);
    };

    const char *className = t.className.empty() ? "#32770" : t.className.c_str();
    // Visibility is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run.
    DWORD style = t.style & ~WS_VISIBLE;
    HWND dialog = CreateWindowExA(exStyle, className, t.caption.c_str(), style, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, owner, menu, instance, nullptr);
    // DefDlgProcA makes the state during WM_NCCREATE. A template may name a class whose procedure
    // does not pass its messages there; such a window has no state and is given up.
    DialogState *s = dialog ? DialogStateOf(dialog) : nullptr;
    if (s == nullptr) {
        if (dialog != nullptr) DestroyWindow(dialog);
        giveBack();
        return nullptr;
    }
    s->font = font;
    s->ownsFont = font != nullptr;
    s->baseUnits = base;
    s->modal = modal;
    s->disabledOwner = disabled;
    // Installed only after creation, so the procedure does not see WM_NCCREATE or WM_CREATE. It
    // must be in place before WM_SETFONT and WM_INITDIALOG are sent.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font != nullptr) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItemTemplate &item : t.items) {
        HWND control = CreateControl(dialog, item, base, instance);
        if (control == nullptr) {
            if (t.style & DS_NOFAILCREATE) continue;
            // Destroying the dialog also removes the controls made so far and frees the font, so
            // only the owner is left to give back by hand.
            DestroyWindow(dialog);
            if (disabled != nullptr && IsWindow(disabled)) EnableWindow(disabled, TRUE);
            return nullptr;
        }
        if (font != nullptr) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // Looked up again because the messages sent to controls can run code that destroys the
        // dialog and frees its state.
        s = DialogStateOf(dialog);
        if (s == nullptr) return nullptr;
        // The first control that reports itself as the default push button wins; after that no
        // other is asked.
        if (s->defaultId == 0 && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            s->defaultId = LOWORD(item.id);
    }

    HWND firstTab = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focusAsked = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param);
    s = DialogStateOf(dialog);
    if (s == nullptr) return nullptr;
    if (focusAsked) {
        // The control that wParam named gets the focus: at once when the
        // procedure has already put the focus in the dialog, otherwise when
        // the dialog is activated; its whole text is selected as after a Tab.
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        HWND focus = GetFocus();
        if (first != nullptr && focus != nullptr && focus != first && IsChild(dialog, focus)) {
            SetFocus(first);
            s = DialogStateOf(dialog);
            if (s == nullptr) return nullptr;
        }
        s->savedFocus = first;
        if (first != nullptr && (SendMessageA(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
            SendMessageA(first, EM_SETSEL, 0, -1);
        s = DialogStateOf(dialog);
        if (s == nullptr) return nullptr;
    } else {
        // The procedure declined the proposed focus. Its own choice is remembered if it lies in
        // the dialog; otherwise a savedFocus it stored itself stands, which MessageBoxProc relies
        // on.
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(dialog, focus)) s->savedFocus = focus;
    }
    if (!modal) {
        // A modeless dialog has no loop here to act on an early EndDialog, so it is destroyed at
        // once. A modal one is returned and RunModalDialog deals with it.
        if (s->ended) {
            DestroyWindow(dialog);
            return nullptr;
        }
        if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
    }
    return dialog;
}

}  // namespace w32

using namespace w32;

namespace {

bool LoadTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate *out) {
    (void)instance;  // the program's resources are the only ones
    ResourceBlob blob;
    if (!FindResourceData(RT_DIALOG, name, &blob)) return false;
    if (!ParseDialogTemplate(blob.data, blob.size, out)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    DialogTemplate t;
    if (!LoadTemplate(instance, templateName, &t)) return -1;
    HWND dialog = CreateDialogFromTemplate(t, instance, owner, proc, param, true);
    if (dialog == nullptr) return -1;
    // The owner is read back from the dialog, because creation may have replaced the one passed in
    // with its top-level window.
    return RunModalDialog(dialog, GetWindow(dialog, GW_OWNER));
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dlgTemplate, HWND owner, DLGPROC proc,
                                       LPARAM param) {
    DialogTemplate t;
    // The size is not known: the parser stops at the end of the last item.
    if (dlgTemplate == nullptr || !ParseDialogTemplate(dlgTemplate, size_t(1) << 20, &t)) {
        // A null template and one that cannot be parsed are reported alike; the -1 tells the
        // caller that no dialog ran.
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND dialog = CreateDialogFromTemplate(t, instance, owner, proc, param, true);
    if (dialog == nullptr) return -1;
    return RunModalDialog(dialog, GetWindow(dialog, GW_OWNER));
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    DialogTemplate t;
    if (!LoadTemplate(instance, templateName, &t)) return nullptr;
    // The owner stays enabled and the call returns at once, so messages for the dialog depend on
    // the caller's own loop.
    return CreateDialogFromTemplate(t, instance, owner, proc, param, false);
}

}  // extern "C"
