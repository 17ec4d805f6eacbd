// The COMBOBOX class as CBS_SIMPLE draws it: an edit field with its list
// always shown beneath.  The list is a LISTBOX child (sorted with
// CBS_SORT, scroll bar with WS_VSCROLL) and the field an EDIT child;
// choosing an entry by mouse or Up/Down copies its text into the field.
// Typing in the field is free; the list follows it: its selection goes,
// and its caret moves, scrolled into view, to the first entry that starts
// with the text, so that Down then selects that entry.  Other combobox kinds are laid out the
// same way.
#include <algorithm>
#include <string>

#include "controls/control.h"
#include "controls/controls.h"
#include "dialog/dialog.h"
#include "core/window.h"

namespace w32 {
namespace {

// Joins an edit field and a list into one control and keeps the two in step. ComboBoxProc answers
// the program, passing list messages to the list under the names ListMessageOf gives and text
// messages to the field. The children report back through WM_COMMAND to FromChild: a selection in
// the list flows into the field by ShowCurrent, and typing flows to the list by FollowField. The
// flag settingText keeps the first flow from setting off the second. LayOut places both children
// at creation and after a change of size or font.
constexpr int kListId = 1000;
constexpr int kEditId = 1001;

struct ComboState {
    HFONT font = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
    bool settingText = false;  // the field's EN_CHANGE is not the user's
};

DWORD StyleOf(HWND combo) { return DWORD(GetWindowLongA(combo, GWL_STYLE)); }

// Text height plus 6 pixels, so a font 13 high gives a field of 19. The font is selected into the
// DC just for measuring and put back before the release.
int FieldHeight(HWND combo, const ComboState *s) {
    HDC dc = GetDC(combo);
    HGDIOBJ old = SelectControlFont(dc, s->font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    return int(tm.tmHeight) + 6;
}

// The field comes first and the list gets the rest: a client height of 100 with a field of 19
// leaves the list 81. In a height of 15 the field is cut to 15 and the list gets 0.
void LayOut(HWND combo, ComboState *s) {
    RECT r;
    GetClientRect(combo, &r);
    int field = std::min(int(r.bottom), FieldHeight(combo, s));
    MoveWindow(s->edit, 0, 0, r.right, field, TRUE);
    MoveWindow(s->list, 0, field, r.right, r.bottom > field ? r.bottom - field : 0, TRUE);
}

void CreateParts(HWND combo, ComboState *s) {
    DWORD style = StyleOf(combo);
    auto *instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(combo, GWLP_HINSTANCE));
    DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    s->edit = CreateWindowExA(0, "EDIT", "", editStyle, 0, 0, 0, 0, combo,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), instance, nullptr);
    // LBS_NOTIFY is what makes the list send LBN_SELCHANGE and LBN_DBLCLK, on which FromChild
    // depends.
    DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS | (style & WS_VSCROLL) |
                      ((style & CBS_SORT) ? LBS_SORT : 0) | ((style & CBS_DISABLENOSCROLL) ? LBS_DISABLENOSCROLL : 0);
    s->list = CreateWindowExA(0, "LISTBOX", "", listStyle, 0, 0, 0, 0, combo,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), instance, nullptr);
    LayOut(combo, s);
}

// The flag works because EN_CHANGE arrives while SetWindowTextA is still running. Without it,
// FollowField would clear the selection that ShowCurrent is just showing.
void SetFieldText(ComboState *s, const char *text) {
    s->settingText = true;
    SetWindowTextA(s->edit, text);
    s->settingText = false;
}

// Shows the list's current entry in the field (empty without one).
void ShowCurrent(ComboState *s) {
    LRESULT index = SendMessageA(s->list, LB_GETCURSEL, 0, 0);
    std::string text;
    if (index != LB_ERR) {
        // LB_GETTEXTLEN leaves out the final null that LB_GETTEXT writes, so the buffer is made
        // one longer and then cut back: "abc" takes 4, then 3.
        text.resize(size_t(SendMessageA(s->list, LB_GETTEXTLEN, WPARAM(index), 0)) + 1);
        SendMessageA(s->list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
    }
    SetFieldText(s, text.c_str());
}

// The entry found goes to the top of the list as far as the list scrolls;
// without one the caret and the list go back to the first entry.
void FollowField(ComboState *s) {
    std::string text(size_t(GetWindowTextLengthA(s->edit)) + 1, '\0');
    text.resize(size_t(GetWindowTextA(s->edit, text.data(), int(text.size()))));
    SendMessageA(s->list, LB_SETCURSEL, WPARAM(-1), 0);
    // Starting after -1 searches from the first entry. With pear, plum and prune in the list, "pl"
    // finds 1, which becomes the top entry and the caret while nothing is selected.
    LRESULT found = text.empty() ? LB_ERR
                                 : SendMessageA(s->list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
    WPARAM at = found == LB_ERR ? 0 : WPARAM(found);
    SendMessageA(s->list, LB_SETTOPINDEX, at, 0);
    SendMessageA(s->list, LB_SETCARETINDEX, at, FALSE);
}

LRESULT FromChild(HWND combo, ComboState *s, WPARAM wParam) {
    WORD code = HIWORD(wParam);
    if (LOWORD(wParam) == kListId) {
        if (code == LBN_SELCHANGE) {
            // The field gets the entry before the parent hears of it, so a CBN_SELCHANGE handler
            // reads the new text. The text is then selected whole, so that typing replaces it.
            ShowCurrent(s);
            SendMessageA(s->edit, EM_SETSEL, 0, -1);
            NotifyParent(combo, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
            NotifyParent(combo, CBN_DBLCLK);
        }
    } else if (LOWORD(wParam) == kEditId) {
        if (code == EN_CHANGE && !s->settingText) {
            FollowField(s);
            NotifyParent(combo, CBN_EDITUPDATE);
            NotifyParent(combo, CBN_EDITCHANGE);
        } else if (code == EN_SETFOCUS) {
            NotifyParent(combo, CBN_SETFOCUS);
        } else if (code == EN_KILLFOCUS) {
            NotifyParent(combo, CBN_KILLFOCUS);
        }
    }
    return 0;
}

// The list's messages under their combobox names.
UINT ListMessageOf(UINT message) {
    // CB_SETCURSEL, CB_SELECTSTRING and CB_RESETCONTENT also change the field, so they have their
    // own cases in ComboBoxProc; mapped here, they would leave the old text standing. 0 means the
    // message isn't one to pass on.
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETTOPINDEX: return LB_GETTOPINDEX;
    case CB_SETTOPINDEX: return LB_SETTOPINDEX;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    default: return 0;
    }
}

LRESULT CALLBACK ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState *s = TrackState<ComboState>(combo, message);
    if (s == nullptr) return DefWindowProcA(combo, message, wParam, lParam);
    if (UINT listMessage = ListMessageOf(message); listMessage != 0)
        return s->list ? SendMessageA(s->list, listMessage, wParam, lParam) : CB_ERR;
    switch (message) {
    case WM_CREATE: CreateParts(combo, s); return 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT r;
        GetClientRect(combo, &r);
        FillRect(dc, &r, ParentBrush(combo, dc, WM_CTLCOLORSTATIC));
        return 1;
    }
    case WM_SIZE:
        // A size that comes before the children exist is skipped; CreateParts lays them out
        // itself.
        if (s->edit) LayOut(combo, s);
        return 0;
    case WM_SETFONT:
        // Stored before LayOut runs, which measures the field's height with this font.
        s->font = reinterpret_cast<HFONT>(wParam);
        SendMessageA(s->edit, WM_SETFONT, wParam, lParam);
        SendMessageA(s->list, WM_SETFONT, wParam, lParam);
        LayOut(combo, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // DLGC_WANTARROWS keeps a dialog from using the arrows to move between controls.
    // DLGC_HASSETSEL lets it send EM_SETSEL, which has a case of its own that hands it to the
    // field.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFOCUS: SetFocus(s->edit); return 0;
    case kControlTookFocus: ReportFocus(combo); return 0;
    case WM_KEYDOWN: return SendMessageA(s->list, message, wParam, lParam);
    case WM_MOUSEWHEEL: return SendMessageA(s->list, message, wParam, lParam);
    case WM_COMMAND: return FromChild(combo, s, wParam);
    case WM_SETTEXT: return SendMessageA(s->edit, message, wParam, lParam);
    case WM_GETTEXT: return SendMessageA(s->edit, message, wParam, lParam);
    case WM_GETTEXTLENGTH: return SendMessageA(s->edit, message, wParam, lParam);
    case WM_ENABLE:
        // Disabling a window leaves its children's own state alone, so both are told.
        EnableWindow(s->edit, BOOL(wParam));
        EnableWindow(s->list, BOOL(wParam));
        return 0;
    case CB_SETCURSEL: {
        LRESULT r = SendMessageA(s->list, LB_SETCURSEL, wParam, 0);
        // With -1 the list drops its selection and returns LB_ERR; ShowCurrent still runs and so
        // empties the field.
        ShowCurrent(s);
        return r;
    }
    case CB_SELECTSTRING: {
        LRESULT r = SendMessageA(s->list, LB_SELECTSTRING, wParam, lParam);
        if (r != LB_ERR) ShowCurrent(s);
        return r;
    }
    case CB_RESETCONTENT:
        SendMessageA(s->list, LB_RESETCONTENT, 0, 0);
        SetFieldText(s, "");
        return CB_OKAY;
    case CB_LIMITTEXT: SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0); return TRUE;
    case CB_GETEDITSEL: return SendMessageA(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL: {
        // The casts to short keep the sign: an lParam of 0xFFFF0000 gives start 0 and end -1,
        // which selects the whole text.
        int start = short(LOWORD(lParam)), end = short(HIWORD(lParam));
        SendMessageA(s->edit, EM_SETSEL, WPARAM(INT_PTR(start)), LPARAM(end));
        return TRUE;
    }
    case EM_SETSEL: return SendMessageA(s->edit, message, wParam, lParam);
    case CB_GETDROPPEDSTATE: return FALSE;
    default: return DefWindowProcA(combo, message, wParam, lParam);
    }
}

}  // namespace

void RegisterComboBoxClass() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ComboBoxProc;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "COMBOBOX";
    RegisterClassInternal(&wc, true);
}

}  // namespace w32
