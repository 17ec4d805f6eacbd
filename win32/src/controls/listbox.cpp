// The LISTBOX class, single selection: entries sorted with LBS_SORT, a
// vertical scroll bar drawn inside the box with WS_VSCROLL when the
// entries do not fit, mouse, wheel and keyboard selection, LBN_SELCHANGE
// and LBN_DBLCLK with LBS_NOTIFY.  Only the visible rows are drawn.
//
// Index:
//   state and geometry
//   selection and scrolling
//   the scroll bar
//   painting
//   the window procedure
#include <algorithm>
#include <cstring>

#include "controls/collation.h"
#include "controls/control.h"
#include "controls/controls.h"
#include "controls/list_items.h"
#include "core/window.h"

namespace w32 {
namespace {

// ---- state and geometry ---------------------------------------------------------------

struct ListState {
    HFONT font = nullptr;
    ListItems items;
    int current = -1;
    int caret = 0;            // the entry the keys move from when none is selected
    bool inOrder = true;      // every entry went in at its sorted place
    // The first row drawn. ScrollTo and LB_DELETESTRING clamp it to 0..MaxTop.
    int top = 0;
    // At least 1, as row counts and hit tests divide by it.
    int itemHeight = 16;
    int fullRows = 1;         // rows that fit, kept up to date on WM_SIZE and WM_SETFONT
    bool selecting = false;   // the mouse button is down in the rows
    bool draggingThumb = false;
    int dragOffset = 0;       // from the thumb's top to the mouse
};

DWORD StyleOf(HWND list) { return DWORD(GetWindowLongA(list, GWL_STYLE)); }

int Count(const ListState *s) { return int(s->items.Size()); }

int FullRows(HWND list, const ListState *s) {
    (void)list;
    return s->fullRows;
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. The minimum of 1 keeps a
// box lower than one row scrollable. Needs calling again whenever the client height or itemHeight
// changes.
void CountFullRows(HWND list, ListState *s) {
    RECT r;
    GetClientRect(list, &r);
    s->fullRows = std::max(1, int(r.bottom) / s->itemHeight);
}

// WS_VSCROLL only permits the bar: it shows once the entries outnumber the full rows, or at all
// times with LBS_DISABLENOSCROLL.
bool HasScrollBar(HWND list, const ListState *s) {
    DWORD style = StyleOf(list);
    if (!(style & WS_VSCROLL)) return false;
    return Count(s) > FullRows(list, s) || (style & LBS_DISABLENOSCROLL);
}

RECT RowsArea(HWND list, const ListState *s) {
    RECT r;
    GetClientRect(list, &r);
    if (HasScrollBar(list, s)) r.right = std::max(r.left, r.right - ScrollBarWidth());
    return r;
}

// The top that puts the last entry on the last full row: 20 entries with 6 full rows give 14. 0
// when all entries fit.
int MaxTop(HWND list, const ListState *s) { return std::max(0, Count(s) - FullRows(list, s)); }

void MeasureItemHeight(HWND list, ListState *s) {
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectControlFont(dc, s->font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The control's font must be out of the DC before that is released.
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    s->itemHeight = std::max(1, int(tm.tmHeight));
    CountFullRows(list, s);
}

// ---- selection and scrolling ------------------------------------------------------------

void ScrollTo(HWND list, ListState *s, int top) {
    // Callers pass positions past either end, such as top - rows, and rely on this clamp.
    top = std::max(0, std::min(top, MaxTop(list, s)));
    if (top == s->top) return;
    s->top = top;
    InvalidateRect(list, nullptr, TRUE);
}

// Scrolls no further than needed. With 6 full rows and top 0, index 6 gives top 1, which makes it
// the last full row; an index above the top becomes the first row.
void EnsureVisible(HWND list, ListState *s, int index) {
    if (index < 0) return;
    int rows = FullRows(list, s);
    if (index < s->top) ScrollTo(list, s, index);
    else if (index >= s->top + rows) ScrollTo(list, s, index - rows + 1);
}

void Notify(HWND list, WORD code) {
    if (StyleOf(list) & LBS_NOTIFY) NotifyParent(list, code);
}

void SetCurrent(HWND list, ListState *s, int index) {
    if (index < -1 || index >= Count(s)) index = -1;
    if (index != s->current) {
        s->current = index;
        InvalidateRect(list, nullptr, TRUE);
    }
    if (index >= 0) s->caret = index;
    EnsureVisible(list, s, index);
}

// Moves the caret, scrolled into view, and leaves the selection as it is.
void SetCaret(HWND list, ListState *s, int index) {
    if (index < 0 || index >= Count(s)) return;
    if (index != s->caret) InvalidateRect(list, nullptr, FALSE);
    s->caret = index;
    EnsureVisible(list, s, index);
}

// Notifies last, so that a parent asking for LB_GETCURSEL in its handler gets the new selection.
// It notifies even when the index is the current one.
void Choose(HWND list, ListState *s, int index) {
    SetCurrent(list, s, index);
    Notify(list, LBN_SELCHANGE);
}

int RowAt(HWND list, const ListState *s, int y) {
    int index = s->top + y / s->itemHeight;
    (void)list;
    // A negative y needs its own test because division truncates towards zero: -5 / 16 is 0, which
    // would name the top row.
    return (y < 0 || index >= Count(s)) ? -1 : index;
}

bool OnKey(HWND list, ListState *s, WPARAM vk) {
    if (Count(s) == 0) return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT;
    int rows = FullRows(list, s);
    int at = s->current;
    // With nothing selected, the first move selects the caret's entry.
    const int caret = std::max(0, std::min(s->caret, Count(s) - 1));
    switch (vk) {
    case VK_UP: at = at < 0 ? caret : at - 1; break;
    case VK_DOWN: at = at < 0 ? caret : at + 1; break;
    case VK_PRIOR: at = at < 0 ? caret : at - (rows - 1); break;
    case VK_NEXT: at = at < 0 ? caret : at + (rows - 1); break;
    case VK_HOME: at = 0; break;
    case VK_END: at = Count(s) - 1; break;
    default: return false;
    }
    at = std::max(0, std::min(at, Count(s) - 1));
    if (at != s->current) Choose(list, s, at);
    return true;
}

// ---- the scroll bar ----------------------------------------------------------------------

// With LBS_DISABLENOSCROLL the bar stays when all fits, its arrows black.
void PaintBar(HWND list, const ListState *s, HDC dc) {
    int maxTop = MaxTop(list, s);
    PaintScrollBar(dc, ScrollBarOf(list, Count(s), FullRows(list, s), s->top, maxTop), true, maxTop > 0);
}

void BarMouseDown(HWND list, ListState *s, POINT pt) {
    ScrollBarParts p = ScrollBarOf(list, Count(s), FullRows(list, s), s->top, MaxTop(list, s));
    int rows = FullRows(list, s);
    switch (ScrollBarHit(p, pt)) {
    case SB_LINEUP: ScrollTo(list, s, s->top - 1); break;
    case SB_LINEDOWN: ScrollTo(list, s, s->top + 1); break;
    case SB_THUMBTRACK:
        s->draggingThumb = true;
        s->dragOffset = pt.y - p.thumb.top;
        SetCapture(list);
        break;
    case SB_PAGEUP: ScrollTo(list, s, s->top - rows); break;
    default: ScrollTo(list, s, s->top + rows); break;
    }
}

void DragThumb(HWND list, ListState *s, int y) {
    int maxTop = MaxTop(list, s);
    int top = DraggedTop(ScrollBarOf(list, Count(s), FullRows(list, s), s->top, maxTop), y, s->dragOffset, maxTop);
    if (top >= 0) ScrollTo(list, s, top);
}

// ---- painting ---------------------------------------------------------------------------

void Paint(HWND list, ListState *s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    RECT client;
    GetClientRect(list, &client);
    HBRUSH brush = ParentBrush(list, dc, WM_CTLCOLORLISTBOX);
    RECT rows = RowsArea(list, s);
    FillRect(dc, &rows, brush);
    HGDIOBJ oldFont = SelectControlFont(dc, s->font);
    SetBkMode(dc, TRANSPARENT);
    COLORREF text = GetTextColor(dc);
    if (!IsWindowEnabled(list)) text = GetSysColor(COLOR_GRAYTEXT);
    int visible = rows.bottom / s->itemHeight + 1;
    int last = std::min(Count(s), s->top + visible);
    bool focused = GetFocus() == list;
    for (int i = s->top; i < last; ++i) {
        RECT row{rows.left, (i - s->top) * s->itemHeight, rows.right, (i - s->top + 1) * s->itemHeight};
        const std::string_view entry = s->items.Text(size_t(i));
        if (i == s->current) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, text);
        }
        RECT textRect{row.left + 2, row.top, row.right, row.bottom};
        DrawTextA(dc, entry.data(), int(entry.size()), &textRect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (i == s->caret && focused) DrawFocusFrame(dc, row);
    }
    if (HasScrollBar(list, s)) PaintBar(list, s, dc);
    SelectObject(dc, oldFont);
    EndPaint(list, &ps);
}

// ---- the window procedure -----------------------------------------------------------------

bool ValidIndex(const ListState *s, WPARAM index) { return INT_PTR(index) >= 0 && INT_PTR(index) < Count(s); }

LRESULT Insert(HWND list, ListState *s, const char *text, bool sorted, INT_PTR at) {
    const std::string_view entry = text ? text : "";
    int index;
    if (sorted)
        index = int(s->items.InsertSorted(entry));
    else
        index = int(s->items.InsertAt(at < 0 ? s->items.Size() : size_t(at), entry));
    if (s->current >= index) ++s->current;
    if (s->current >= 0) s->caret = s->current;
    int rows = FullRows(list, s);
    if (index <= s->top + rows) InvalidateRect(list, nullptr, TRUE);
    else if (Count(s) == rows + 1) InvalidateRect(list, nullptr, TRUE);  // the scroll bar appears
    return index;
}

// The first entry from `from` on, round to the start, that starts with
// `prefix`, in a list kept in order: every such entry stands in the run of
// entries whose first-level weights begin with the prefix's, found from
// the prefix's sorted place, so a search reads a few entries of the run
// instead of the whole list.
LRESULT FindPrefixInOrder(const ListState *s, int from, std::string_view prefix) {
    const int n = Count(s);
    auto inRun = [&](int i) { return FirstLevelStartsWith(s->items.Text(size_t(i)), prefix); };
    auto matches = [&](int i) { return StartsWithListText(s->items.Text(size_t(i)), prefix); };
    int runStart = int(s->items.LowerBound(prefix));
    // Entries that tie with the prefix on the first level may sort before it.
    while (runStart > 0 && inRun(runStart - 1)) --runStart;
    int firstInRun = -1;
    for (int i = runStart; i < n && inRun(i); ++i) {
        if (!matches(i)) continue;
        if (i >= from) return i;
        if (firstInRun < 0) firstInRun = i;
    }
    return firstInRun < 0 ? LB_ERR : firstInRun;
}

LRESULT Find(const ListState *s, WPARAM start, const char *text, bool exact) {
    int n = Count(s);
    if (n == 0 || text == nullptr) return LB_ERR;
    int from = (INT_PTR(start) < 0 || INT_PTR(start) >= n) ? 0 : int(start) + 1;
    if (!exact && s->inOrder) return FindPrefixInOrder(s, from, text);
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        const std::string_view entry = s->items.Text(size_t(i));
        bool match = exact ? CompareListText(entry, text) == 0 : StartsWithListText(entry, text);
        if (match) return i;
    }
    return LB_ERR;
}

bool InComboBox(HWND list) { return HasClass(GetParent(list), "COMBOBOX"); }

LRESULT CALLBACK ListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    ListState *s = TrackState<ListState>(list, message);
    if (s == nullptr) return DefWindowProcA(list, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: MeasureItemHeight(list, s); return 0;
    case WM_PAINT: Paint(list, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        MeasureItemHeight(list, s);
        if (lParam) InvalidateRect(list, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
        CountFullRows(list, s);
        ScrollTo(list, s, s->top);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A combobox keeps the focus in its edit field.
        SetFocus(InComboBox(list) ? GetParent(list) : list);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rows = RowsArea(list, s);
        if (!PtInRect(&rows, pt)) {
            if (HasScrollBar(list, s)) BarMouseDown(list, s, pt);
            return 0;
        }
        int row = RowAt(list, s, pt.y);
        if (row < 0) return 0;
        // A press on the selected entry changes nothing: no LBN_SELCHANGE.
        if (row != s->current) Choose(list, s, row);
        if (message == WM_LBUTTONDBLCLK) {
            Notify(list, LBN_DBLCLK);
        } else {
            s->selecting = true;
            SetCapture(list);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->draggingThumb) {
            DragThumb(list, s, GET_Y_LPARAM(lParam));
        } else if (s->selecting) {
            int row = RowAt(list, s, std::max(0, int(GET_Y_LPARAM(lParam))));
            if (row >= 0 && row != s->current) Choose(list, s, row);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting || s->draggingThumb) ReleaseCapture();
        s->selecting = s->draggingThumb = false;
        return 0;
    case WM_CAPTURECHANGED: s->selecting = s->draggingThumb = false; return 0;
    case WM_MOUSEWHEEL: {
        int notches = short(HIWORD(wParam)) / WHEEL_DELTA;
        ScrollTo(list, s, s->top - 3 * notches);
        return 0;
    }
    case WM_KEYDOWN: OnKey(list, s, wParam); return 0;
    case WM_CHAR: {
        // A character selects the next entry that starts with it, round
        // to the first.
        if (wParam < 0x20 || wParam >= 0x80 || Count(s) == 0) return 0;
        const char text[2] = {char(wParam), '\0'};
        LRESULT found = Find(s, WPARAM(INT_PTR(s->current)), text, false);
        if (found != LB_ERR && int(found) != s->current) Choose(list, s, int(found));
        return 0;
    }
    case WM_SETFOCUS:
        InvalidateRect(list, nullptr, FALSE);
        ReportFocus(list);
        Notify(list, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(list, nullptr, FALSE);
        Notify(list, LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(list, nullptr, TRUE); return 0;
    case LB_ADDSTRING:
        if (!(StyleOf(list) & LBS_SORT) && Count(s) > 0) s->inOrder = false;
        return Insert(list, s, reinterpret_cast<const char *>(lParam), (StyleOf(list) & LBS_SORT) != 0, -1);
    case LB_INSERTSTRING:
        if (INT_PTR(wParam) > Count(s)) return LB_ERR;
        if (Count(s) > 0) s->inOrder = false;
        return Insert(list, s, reinterpret_cast<const char *>(lParam), false, INT_PTR(wParam));
    case LB_DELETESTRING:
        if (!ValidIndex(s, wParam)) return LB_ERR;
        s->items.Erase(size_t(wParam));
        if (s->current == int(wParam)) s->current = -1;
        else if (s->current > int(wParam)) --s->current;
        if (s->caret > int(wParam)) --s->caret;
        if (Count(s) == 0) s->inOrder = true;
        s->top = std::max(0, std::min(s->top, MaxTop(list, s)));
        InvalidateRect(list, nullptr, TRUE);
        return Count(s);
    case LB_RESETCONTENT:
        s->items.Clear();
        s->inOrder = true;
        s->caret = 0;
        s->current = -1;
        s->top = 0;
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT: return Count(s);
    case LB_SETCURSEL:
        SetCurrent(list, s, ValidIndex(s, wParam) ? int(wParam) : -1);
        return ValidIndex(s, wParam) ? LRESULT(wParam) : LB_ERR;
    case LB_GETCURSEL: return s->current;
    case LB_GETCARETINDEX: return Count(s) == 0 ? 0 : std::min(s->caret, Count(s) - 1);
    case LB_SETCARETINDEX:
        if (!ValidIndex(s, wParam)) return LB_ERR;
        SetCaret(list, s, int(wParam));
        return LB_OKAY;
    case LB_GETTEXT: {
        if (!ValidIndex(s, wParam)) return LB_ERR;
        const std::string_view entry = s->items.Text(size_t(wParam));
        if (lParam) {
            char *out = reinterpret_cast<char *>(lParam);
            std::memcpy(out, entry.data(), entry.size());
            out[entry.size()] = '\0';
        }
        return LRESULT(entry.size());
    }
    case LB_GETTEXTLEN: return ValidIndex(s, wParam) ? LRESULT(s->items.Text(size_t(wParam)).size()) : LB_ERR;
    case LB_GETITEMDATA: return ValidIndex(s, wParam) ? s->items.Data(size_t(wParam)) : LB_ERR;
    case LB_SETITEMDATA:
        if (!ValidIndex(s, wParam)) return LB_ERR;
        s->items.SetData(size_t(wParam), lParam);
        return TRUE;
    case LB_FINDSTRING: return Find(s, wParam, reinterpret_cast<const char *>(lParam), false);
    case LB_FINDSTRINGEXACT: return Find(s, wParam, reinterpret_cast<const char *>(lParam), true);
    case LB_SELECTSTRING: {
        LRESULT found = Find(s, wParam, reinterpret_cast<const char *>(lParam), false);
        if (found != LB_ERR) SetCurrent(list, s, int(found));
        return found;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        if (!ValidIndex(s, wParam)) return LB_ERR;
        ScrollTo(list, s, int(wParam));
        return 0;
    case LB_GETITEMHEIGHT: return s->itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0) return LB_ERR;
        s->itemHeight = LOWORD(lParam);
        CountFullRows(list, s);
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    case LB_GETITEMRECT: {
        if (!ValidIndex(s, wParam) || lParam == 0) return LB_ERR;
        RECT rows = RowsArea(list, s);
        int y = (int(wParam) - s->top) * s->itemHeight;
        *reinterpret_cast<RECT *>(lParam) = RECT{rows.left, y, rows.right, y + s->itemHeight};
        return 1;
    }
    default: return DefWindowProcA(list, message, wParam, lParam);
    }
}

}  // namespace

void RegisterListBoxClass() {
    WNDCLASSA wc{};
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and so send no LBN_DBLCLK.
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ListBoxProc;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "LISTBOX";
    RegisterClassInternal(&wc, true);
}

}  // namespace w32
