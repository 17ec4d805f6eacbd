// The EDIT class, single line: typing (UTF-8 arrives a byte at a time),
// caret and selection by keys and mouse, horizontal scrolling with
// ES_AUTOHSCROLL (without it the text stops at the field's width), an
// optional length limit with EN_MAXTEXT, cut/copy/paste/clear by keys and
// by message, single-level undo, and EN_CHANGE to the parent.
// ES_PASSWORD shows an asterisk for each character and keeps the text
// off the clipboard.  The right button shows the shortcut menu of the
// same commands.  A field with ES_MULTILINE is edit_multiline.cpp's.
//
// Index:
//   state and measuring
//   editing
//   keys and mouse
//   the shortcut menu
//   painting
//   the window procedure
#include <algorithm>
#include <climits>

#include "display/backend.h"
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/edit_multiline.h"
#include "controls/edit_text.h"
#include "core/window.h"

namespace w32 {
namespace {

// ---- state and measuring -----------------------------------------------------------

constexpr int kMargin = 2;
// Stands for no limit: the starting value, and what EM_LIMITTEXT with 0 restores. Limits count
// bytes, as FitInput compares them with string sizes.
constexpr size_t kNoLimit = 0x7FFFFFFE;

// The last change, to be undone: at `pos`, `inserted` took the place of
// `removed`.  Undoing it is a change too, so a second undo redoes it.
// Characters typed one after another are one change, and so are those
// erased by Backspace one after another.
enum class ChangeKind { Other, Typing, Erasing };
struct UndoRecord {
    bool valid = false;
    size_t pos = 0;
    std::string removed, inserted;
    ChangeKind kind = ChangeKind::Other;
};

struct EditState {
    HFONT font = nullptr;
    UndoRecord undo;
    EditText edit;
    size_t limit = kNoLimit;
    int scrollX = 0;          // pixels of text scrolled out on the left
    bool modified = false;
    // True from a single press until the button is released or the capture is lost; only then do
    // mouse moves extend the selection.
    bool mouseSelecting = false;
    std::string pending;      // the first bytes of a character being typed
    TextRuler ruler;          // x of each position of the text in `font`
};

DWORD StyleOf(HWND edit) { return DWORD(GetWindowLongA(edit, GWL_STYLE)); }

bool IsPassword(HWND edit) { return (StyleOf(edit) & ES_PASSWORD) != 0; }

constexpr char kPasswordChar = '*';

size_t CharacterCount(const char *text, size_t bytes) {
    size_t count = 0;
    for (size_t i = 0; i < bytes; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

// The width of `bytes` of text as the field shows them: a password field
// shows one asterisk per character.
int ShownWidth(HDC dc, bool password, const char *text, size_t bytes) {
    SIZE size{};
    if (!password) {
        GetTextExtentPoint32A(dc, text, int(bytes), &size);
        return int(size.cx);
    }
    GetTextExtentPoint32A(dc, &kPasswordChar, 1, &size);
    return int(size.cx) * int(CharacterCount(text, bytes));
}

// The client area less kMargin on the left and right. A width of 100 gives 2 to 98; a width of 3
// would give 2 to 1, so right is raised to left and the area is empty, not inverted.
RECT TextArea(HWND edit) {
    RECT r;
    GetClientRect(edit, &r);
    r.left += kMargin;
    r.right -= kMargin;
    if (r.right < r.left) r.right = r.left;
    return r;
}

// Measures text in the field's font.
class Measure {
public:
    Measure(HWND edit, HFONT font) : edit_(edit), dc_(GetDC(edit)), password_(IsPassword(edit)) {
        old_ = SelectControlFont(dc_, font);
    }
    ~Measure() {
        SelectObject(dc_, old_);
        ReleaseDC(edit_, dc_);
    }
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;

    int Width(const char *text, size_t bytes) { return ShownWidth(dc_, password_, text, bytes); }
    int Width(const std::string &text, size_t bytes) { return Width(text.data(), bytes); }
    TextRuler::Measure Fn() {
        return [this](const char *text, size_t bytes) { return Width(text, bytes); };
    }
    int Height() {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        return int(tm.tmHeight);
    }

private:
    HWND edit_;
    HDC dc_;
    bool password_;
    HGDIOBJ old_;
};

// Shifts scrollX as little as needed when the caret leaves on the right, and by an extra quarter
// of the width when it leaves on the left, so that some text before it shows. With width 100 and
// caretX 150, scrollX becomes 51 and the caret stands in the last pixel, 99. Moving then to caretX
// 40 gives 40 - 25 = 15.
void KeepCaretVisible(HWND edit, EditState *s) {
    Measure m(edit, s->font);
    RECT area = TextArea(edit);
    int width = area.right - area.left;
    int caretX = s->ruler.X(s->edit.text, s->edit.caret, m.Fn());
    int total = s->ruler.X(s->edit.text, s->edit.text.size(), m.Fn());
    if (caretX - s->scrollX > width - 1) s->scrollX = caretX - width + 1;
    if (caretX < s->scrollX) s->scrollX = std::max(0, caretX - width / 4);
    // Stops scrolling beyond the text's end, with one pixel kept for the caret. After a deletion
    // this pulls the text back: a total of 60 in a width of 100 gives 0.
    s->scrollX = std::max(0, std::min(s->scrollX, std::max(0, total - width + 1)));
}

size_t OffsetAtX(HWND edit, EditState *s, int x) {
    Measure m(edit, s->font);
    RECT area = TextArea(edit);
    // From client coordinates to pixels from the text's start: x 30 with a left edge of 2 and 51
    // pixels scrolled out gives 79.
    int target = x - area.left + s->scrollX;
    const EditText &e = s->edit;
    // No character that ends at or before the target is the one.
    TextRuler::Measure fn = m.Fn();
    size_t pos = s->ruler.BoundaryAtOrBefore(e.text, target, fn);
    int left = s->ruler.X(e.text, pos, fn);
    while (pos < e.text.size()) {
        size_t next = e.Next(pos);
        int right = s->ruler.X(e.text, next, fn);
        // The nearer side of a character wins. For one from 10 to 20, a target of 14 gives the
        // position before it and 15 the one after; a target beyond the last character gives the
        // text's end.
        if (target < (left + right) / 2) return pos;
        left = right;
        pos = next;
    }
    return e.text.size();
}

// ---- editing ---------------------------------------------------------------------

void Changed(HWND edit, EditState *s, bool notify) {
    // Call this after the text has been replaced: the parent handles both notifications before it
    // returns and may read the text at once. Scrolling is settled first too, so a repaint caused
    // by the parent shows the caret.
    s->modified = true;
    KeepCaretVisible(edit, s);
    InvalidateRect(edit, nullptr, TRUE);
    if (notify) {
        NotifyParent(edit, EN_UPDATE);
        NotifyParent(edit, EN_CHANGE);
    }
}

// Replaces the selection; the window's text and the ruler follow the
// change alone, so that typing at the end costs the same at any length.
void Remember(EditState *s, size_t start, size_t removedBytes, std::string_view insert, ChangeKind kind) {
    UndoRecord &u = s->undo;
    std::string removed = s->edit.text.substr(start, removedBytes);
    if (u.valid && kind == ChangeKind::Typing && u.kind == kind && removed.empty() &&
        start == u.pos + u.inserted.size()) {
        u.inserted += insert;
    } else if (u.valid && kind == ChangeKind::Erasing && u.kind == kind && insert.empty() && u.inserted.empty() &&
               start + removed.size() == u.pos) {
        u.removed = removed + u.removed;
        u.pos = start;
    } else {
        u = UndoRecord{true, start, std::move(removed), std::string(insert), kind};
    }
}

void ReplaceSelection(HWND edit, EditState *s, std::string_view insert, ChangeKind kind = ChangeKind::Other) {
    size_t start = s->edit.SelStart(), removed = s->edit.SelEnd() - start;
    Remember(s, start, removed, insert, kind);
    s->edit.Replace(insert);
    if (Window *w = WindowFromHandle(edit)) w->text.replace(start, removed, insert);
    Measure m(edit, s->font);
    s->ruler.Replaced(s->edit.text, start, removed, insert.size(), m.Fn());
}

void SelectionMoved(HWND edit, EditState *s) {
    // For moves that leave the text as it is: nothing is marked modified and the parent is not
    // told. The repaint is needed since Paint draws both the selection and the caret.
    KeepCaretVisible(edit, s);
    InvalidateRect(edit, nullptr, TRUE);
}

// What the user types or pastes, cut to the limit and, without
// ES_AUTOHSCROLL, to what fits in the field.
std::string FitInput(HWND edit, EditState *s, std::string insert) {
    const EditText &e = s->edit;
    // The selection is about to go, so its bytes count as free. With a limit of 10 and 8 bytes of
    // which 3 are selected, 5 are kept and 5 more may come.
    size_t kept = e.text.size() - (e.SelEnd() - e.SelStart());
    // The limit may have been set below the present length; the test keeps the unsigned
    // subtraction from wrapping and gives no room.
    size_t room = s->limit > kept ? s->limit - kept : 0;
    if (insert.size() > room) insert.resize(WholeCharsWithin(insert, room));
    if (!(StyleOf(edit) & ES_AUTOHSCROLL)) {
        Measure m(edit, s->font);
        RECT area = TextArea(edit);
        int width = area.right - area.left;
        std::string before = e.text.substr(0, e.SelStart()), after = e.text.substr(e.SelEnd());
        // Drops the last character of the input until the whole line fits, measuring text before,
        // input and text after together. If nothing fits, the loop ends with an empty string.
        while (!insert.empty()) {
            std::string candidate = before + insert + after;
            if (m.Width(candidate, candidate.size()) <= width) break;
            // A temporary EditText lends its Prev, so the cut follows the same character steps as
            // the caret.
            EditText cut;
            cut.text = insert;
            insert.resize(cut.Prev(insert.size()));
        }
    }
    return insert;
}

// Input cut short by the limit or the field's width notifies EN_MAXTEXT
// first, and EN_UPDATE and EN_CHANGE even when none of it went in.
void TypeText(HWND edit, EditState *s, const std::string &typed, ChangeKind kind) {
    if (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    std::string insert = FitInput(edit, s, typed);
    if (insert.size() < typed.size()) {
        MessageBeep(0);
        NotifyParent(edit, EN_MAXTEXT);
        if (insert.empty()) {
            NotifyParent(edit, EN_UPDATE);
            NotifyParent(edit, EN_CHANGE);
            return;
        }
    }
    ReplaceSelection(edit, s, insert, kind);
    Changed(edit, s, true);
}

void DeleteSelectionOr(HWND edit, EditState *s, bool forward) {
    if (StyleOf(edit) & ES_READONLY) return;
    EditText &e = s->edit;
    if (!e.HasSelection()) {
        if (forward && e.caret == e.text.size()) return;
        if (!forward && e.caret == 0) return;
        e.anchor = forward ? e.Next(e.caret) : e.Prev(e.caret);
        if (!forward) {
            ReplaceSelection(edit, s, "", ChangeKind::Erasing);
            Changed(edit, s, true);
            return;
        }
    }
    ReplaceSelection(edit, s, "");
    Changed(edit, s, true);
}

// A password never leaves its field.
void Copy(HWND edit, EditState *s) {
    if (s->edit.HasSelection() && !IsPassword(edit)) SetClipboardText(s->edit.Selected());
}

void Cut(HWND edit, EditState *s) {
    if (!s->edit.HasSelection() || (StyleOf(edit) & (ES_READONLY | ES_PASSWORD))) return;
    Copy(edit, s);
    ReplaceSelection(edit, s, "");
    Changed(edit, s, true);
}

void Paste(HWND edit, EditState *s) {
    // A single line takes the clipboard's text up to its first line break.
    std::string clipboard = GetClipboardText();
    std::string text = clipboard.substr(0, clipboard.find_first_of("\r\n"));
    if (!text.empty()) TypeText(edit, s, text, ChangeKind::Other);
}

// WM_CLEAR: the selection goes, and the clipboard keeps what it had.
void Clear(HWND edit, EditState *s) {
    if (!s->edit.HasSelection() || (StyleOf(edit) & ES_READONLY)) return;
    ReplaceSelection(edit, s, "");
    Changed(edit, s, true);
}

// Puts back what the last change replaced, selected, and keeps the change
// undone as the one to undo next.
void Undo(HWND edit, EditState *s) {
    if (!s->undo.valid) return;
    const UndoRecord u = s->undo;
    s->edit.Select(u.pos, u.pos + u.inserted.size());
    ReplaceSelection(edit, s, u.removed);
    s->edit.Select(u.pos, u.pos + u.removed.size());
    Changed(edit, s, true);
}

void TypeByte(HWND edit, EditState *s, unsigned char byte) {
    if (byte < 0x80) {
        s->pending.clear();
        TypeText(edit, s, std::string(1, char(byte)), ChangeKind::Typing);
        return;
    }
    if ((byte & 0xC0) != 0x80) s->pending.clear();  // a lead byte starts afresh
    if (s->pending.empty() && (byte & 0xC0) == 0x80) return;  // a stray continuation
    s->pending += char(byte);
    size_t need = SequenceLength(static_cast<unsigned char>(s->pending[0]));
    if (need == 1) {
        s->pending.clear();
        return;
    }
    if (s->pending.size() < need) return;
    std::string character;
    character.swap(s->pending);
    if (WholeCharsWithin(character, character.size()) == character.size())
        TypeText(edit, s, character, ChangeKind::Typing);
}

// ---- keys and mouse ----------------------------------------------------------------

void OnChar(HWND edit, EditState *s, WPARAM ch) {
    switch (ch) {
    case 0x08: DeleteSelectionOr(edit, s, false); return;
    case 0x01:  // Ctrl+A
        s->edit.Select(0, s->edit.text.size());
        SelectionMoved(edit, s);
        return;
    case 0x03: Copy(edit, s); return;          // Ctrl+C
    case 0x16: Paste(edit, s); return;    // Ctrl+V
    case 0x18: Cut(edit, s); return;      // Ctrl+X
    case 0x1A: Undo(edit, s); return;     // Ctrl+Z
    default:
        if (ch < 0x20 || ch > 0xFF) return;
        TypeByte(edit, s, static_cast<unsigned char>(ch));
    }
}

bool OnKey(HWND edit, EditState *s, WPARAM vk) {
    EditText &e = s->edit;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (vk) {
    case VK_LEFT:
        if (!shift && e.HasSelection() && !ctrl)
            e.MoveTo(e.SelStart(), false);
        else
            e.MoveTo(ctrl ? e.WordLeft(e.caret) : e.Prev(e.caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && e.HasSelection() && !ctrl)
            e.MoveTo(e.SelEnd(), false);
        else
            e.MoveTo(ctrl ? e.WordRight(e.caret) : e.Next(e.caret), shift);
        break;
    case VK_HOME: e.MoveTo(0, shift); break;
    case VK_END: e.MoveTo(e.text.size(), shift); break;
    case VK_DELETE:
        if (shift)
            Cut(edit, s);
        else
            DeleteSelectionOr(edit, s, true);
        return true;
    case VK_INSERT:
        if (shift) Paste(edit, s);
        if (ctrl) Copy(edit, s);
        return true;
    default: return false;
    }
    SelectionMoved(edit, s);
    return true;
}

void OnMouseDown(HWND edit, EditState *s, LPARAM lParam, bool word) {
    if (GetFocus() != edit) SetFocus(edit);
    size_t pos = OffsetAtX(edit, s, GET_X_LPARAM(lParam));
    if (word) {
        // The search for the word's start begins one character to the right of the click, so that
        // a double click on a word's first character finds that word and not the one before.
        s->edit.Select(s->edit.WordLeft(s->edit.Next(pos)), s->edit.WordRight(pos));
    } else {
        s->edit.MoveTo(pos, GetKeyState(VK_SHIFT) < 0);
        s->mouseSelecting = true;
        // With the capture the moves keep coming when the pointer leaves the field, and so does
        // the release of the button.
        SetCapture(edit);
    }
    SelectionMoved(edit, s);
}

// ---- the shortcut menu -------------------------------------------------------------

// Each item is the message it sends to the field, enabled as the field's
// state allows.
void ShowShortcutMenu(HWND edit, EditState *s, LPARAM where) {
    if (GetFocus() != edit) SetFocus(edit);
    DWORD style = StyleOf(edit);
    bool writable = !(style & ES_READONLY), selection = s->edit.HasSelection();
    bool password = (style & ES_PASSWORD) != 0;
    // Select All has nothing to do when all is selected, or nothing is there.
    bool whole = s->edit.SelStart() == 0 && s->edit.SelEnd() == s->edit.text.size();
    struct {
        UINT message;
        const char *text;
        bool enabled;
    } items[] = {
        {WM_UNDO, "&Undo", writable && s->undo.valid},
        {0, nullptr, false},
        {WM_CUT, "Cu&t", writable && selection && !password},
        {WM_COPY, "&Copy", selection && !password},
        {WM_PASTE, "&Paste", writable && !GetClipboardText().empty()},
        {WM_CLEAR, "&Delete", writable && selection},
        {0, nullptr, false},
        {EM_SETSEL, "Select &All", !whole},
    };
    HMENU menu = CreatePopupMenu();
    for (const auto &item : items) {
        if (item.text == nullptr)
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), item.message, item.text);
    }
    // From the keyboard the menu comes at the field's top left corner.
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    if (where == -1) {
        at = POINT{0, 0};
        ClientToScreen(edit, &at);
    }
    UINT chosen = UINT(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                                      0, edit, nullptr));
    DestroyMenu(menu);
    if (chosen == EM_SETSEL)
        SendMessageA(edit, EM_SETSEL, 0, -1);
    else if (chosen != 0)
        SendMessageA(edit, chosen, 0, 0);
}

// ---- painting ------------------------------------------------------------------------

void Paint(HWND edit, EditState *s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(edit, &ps);
    RECT client;
    GetClientRect(edit, &client);
    DWORD style = StyleOf(edit);
    HGDIOBJ oldFont = PaintEditFace(edit, dc, s->font);

    RECT area = TextArea(edit);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int y = std::max(0, int(client.bottom - tm.tmHeight) / 2);
    const EditText &e = s->edit;
    bool focused = GetFocus() == edit;
    bool showSelection = e.HasSelection() && (focused || (style & ES_NOHIDESEL));
    SetBkMode(dc, TRANSPARENT);
    int x0 = area.left - s->scrollX;
    bool password = (style & ES_PASSWORD) != 0;
    TextRuler::Measure measure = [dc, password](const char *text, size_t bytes) {
        return ShownWidth(dc, password, text, bytes);
    };
    // What the field shows of bytes [from, to): the text, or its asterisks.
    std::string masked;
    auto shown = [&](size_t from, size_t to) -> std::pair<const char *, int> {
        if (!password) return {e.text.data() + from, int(to - from)};
        masked.assign(CharacterCount(e.text.data() + from, to - from), kPasswordChar);
        return {masked.data(), int(masked.size())};
    };
    auto widthTo = [&](size_t bytes) { return s->ruler.X(e.text, bytes, measure); };
    // Only the characters in view, and one widest character's room on each
    // side for glyphs that reach past their cells, are drawn: painting
    // costs the field's width, not the text's length.
    size_t from = s->ruler.BoundaryAtOrBefore(e.text, s->scrollX - tm.tmMaxCharWidth, measure);
    size_t to = s->ruler.BoundaryAtOrAfter(e.text, s->scrollX + (area.right - area.left) + tm.tmMaxCharWidth, measure);
    auto [text, length] = shown(from, to);
    TextOutA(dc, x0 + widthTo(from), y, text, length);
    if (showSelection) {
        int left = x0 + widthTo(e.SelStart()), right = x0 + widthTo(e.SelEnd());
        RECT band{left, y, right, y + tm.tmHeight};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        size_t selFrom = std::max(e.SelStart(), from), selTo = std::min(e.SelEnd(), to);
        if (selFrom < selTo) {
            auto [selected, selectedLength] = shown(selFrom, selTo);
            TextOutA(dc, x0 + widthTo(selFrom), y, selected, selectedLength);
        }
    }
    if (focused) {
        int caretX = x0 + widthTo(e.caret);
        RECT caret{caretX, y, caretX + 1, y + tm.tmHeight};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, oldFont);
    EndPaint(edit, &ps);
}

// ---- the window procedure ---------------------------------------------------------------

LRESULT GetSelection(EditState *s, WPARAM wParam, LPARAM lParam) {
    DWORD start = DWORD(s->edit.SelStart()), end = DWORD(s->edit.SelEnd());
    // The pointers get full 32-bit positions, and either may be null. The return value has 16 bits
    // for each, so beyond 0xFFFF it is -1; a selection from 2 to 5 returns 0x00050002.
    if (wParam) *reinterpret_cast<DWORD *>(wParam) = start;
    if (lParam) *reinterpret_cast<DWORD *>(lParam) = end;
    if (start > 0xFFFF || end > 0xFFFF) return -1;
    return MAKELONG(start, end);
}

void SetSelection(HWND edit, EditState *s, WPARAM wParam, LPARAM lParam) {
    auto start = INT_PTR(wParam), end = INT_PTR(lParam);
    size_t size = s->edit.text.size();
    // A negative start drops the selection and leaves the caret in place. A negative end means the
    // text's end, so 0 and -1 select all. Other positions are cut to the text's size: 3 and 99 in
    // 10 bytes give 3 and 10.
    if (start < 0) {
        s->edit.MoveTo(s->edit.caret, false);
    } else {
        size_t a = std::min(size_t(start), size);
        size_t c = end < 0 ? size : std::min(size_t(end), size);
        s->edit.Select(a, c);
    }
    SelectionMoved(edit, s);
}

bool InComboBox(HWND edit) { return HasClass(GetParent(edit), "COMBOBOX"); }

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (StyleOf(edit) & ES_MULTILINE) return MultiLineEditProc(edit, message, wParam, lParam);
    EditState *s = TrackState<EditState>(edit, message);
    if (s == nullptr) return DefWindowProcA(edit, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        auto *cs = reinterpret_cast<CREATESTRUCTA *>(lParam);
        s->edit.SetAll(cs->lpszName ? cs->lpszName : "");
        return DefWindowProcA(edit, message, wParam, lParam);
    }
    case WM_PAINT: Paint(edit, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        s->ruler.Forget();
        if (lParam) InvalidateRect(edit, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        s->edit.SetAll(text ? text : "");
        s->ruler.Forget();
        DefWindowProcA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->edit.text.c_str()));
        s->scrollX = 0;
        s->undo = UndoRecord{};
        s->modified = false;
        Changed(edit, s, true);
        s->modified = false;
        return TRUE;
    }
    case WM_CHAR: OnChar(edit, s, wParam); return 0;
    case WM_KEYDOWN:
        if (OnKey(edit, s, wParam)) return 0;
        // Up, Down and the page keys move a combobox's list.
        if (InComboBox(edit) && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT))
            return SendMessageA(GetParent(edit), message, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN: OnMouseDown(edit, s, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: OnMouseDown(edit, s, lParam, true); return 0;
    case WM_MOUSEMOVE:
        if (s->mouseSelecting) {
            s->edit.MoveTo(OffsetAtX(edit, s, GET_X_LPARAM(lParam)), true);
            SelectionMoved(edit, s);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->mouseSelecting) {
            s->mouseSelecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: s->mouseSelecting = false; return 0;
    case WM_CONTEXTMENU: ShowShortcutMenu(edit, s, lParam); return 0;
    case WM_SETFOCUS:
        InvalidateRect(edit, nullptr, TRUE);
        ReportFocus(edit);
        NotifyParent(edit, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->pending.clear();
        InvalidateRect(edit, nullptr, TRUE);
        NotifyParent(edit, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(edit, nullptr, TRUE); return 0;
    case WM_SIZE: KeepCaretVisible(edit, s); return 0;
    case EM_GETSEL: return GetSelection(s, wParam, lParam);
    case EM_SETSEL: SetSelection(edit, s, wParam, lParam); return 0;
    case EM_REPLACESEL: {
        const char *text = reinterpret_cast<const char *>(lParam);
        ReplaceSelection(edit, s, text ? text : "");
        if (!wParam) s->undo = UndoRecord{};  // not to be undone
        Changed(edit, s, true);
        return 0;
    }
    case WM_CUT: Cut(edit, s); return 0;
    case WM_COPY: Copy(edit, s); return 0;
    case WM_PASTE:
        if (!(StyleOf(edit) & ES_READONLY)) Paste(edit, s);
        return 0;
    case WM_CLEAR: Clear(edit, s); return 0;
    // A single-line field's undo always succeeds, with or without a change
    // to undo.
    case EM_UNDO:
    case WM_UNDO: Undo(edit, s); return TRUE;
    case EM_CANUNDO: return s->undo.valid;
    case EM_EMPTYUNDOBUFFER: s->undo = UndoRecord{}; return 0;
    case EM_LIMITTEXT: s->limit = wParam == 0 ? kNoLimit : size_t(wParam); return 0;
    case EM_GETLIMITTEXT: return LRESULT(s->limit);
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
        LONG style = GetWindowLongA(edit, GWL_STYLE);
        SetWindowLongA(edit, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~LONG(ES_READONLY)));
        InvalidateRect(edit, nullptr, TRUE);
        return TRUE;
    }
    default: return DefWindowProcA(edit, message, wParam, lParam);
    }
}

}  // namespace

void RegisterEditClass() {
    WNDCLASSA wc{};
    // CS_DBLCLKS is what makes a second quick click arrive as WM_LBUTTONDBLCLK; without it a
    // double click would not select a word.
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = EditProc;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = "EDIT";
    RegisterClassInternal(&wc, true);
}

}  // namespace w32
