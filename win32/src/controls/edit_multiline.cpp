// The EDIT class with ES_MULTILINE, for showing text: paragraphs at line
// breaks, words wrapped at the field's width, a vertical scroll bar drawn
// inside the field with WS_VSCROLL, and scrolling by keys, wheel, bar and
// message (WM_VSCROLL, EM_LINESCROLL).  A multi-line field shows and
// scrolls its text; it has no caret or selection, and typing in it beeps.
// Only the visible lines are drawn.
//
// Index:
//   wrapping
//   state and scrolling
//   the scroll bar
//   painting
//   the window procedure
#include "controls/edit_multiline.h"

#include <algorithm>

#include "controls/control.h"
#include "controls/text_runs.h"

namespace w32 {

// ---- wrapping ---------------------------------------------------------------------

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx. In "é" (C3 A9), A9 & C0 is 80, so A9 belongs to
// the character that C3 starts.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Wraps one paragraph, bytes [from, to) of text, into `lines`.
void WrapParagraph(const std::string &text, size_t from, size_t to, int width, const LineMeasure &measure,
                   std::vector<std::pair<size_t, size_t>> &lines) {
    size_t start = from;
    while (true) {
        // An empty paragraph ends here at once with an empty range, so a blank line still takes up
        // a row.
        if (start >= to || measure(text.data() + start, to - start) <= width) {
            lines.emplace_back(start, to);
            return;
        }
        // The longest run of whole characters from `start` that fits.
        size_t fit = start, pos = start;
        while (pos < to) {
            size_t next = pos + 1;
            while (next < to && IsContinuation(text[next])) ++next;
            // The run is measured whole from `start`, not character by character, so bold and
            // plain parts count at their place in the text.
            if (measure(text.data() + start, next - start) > width) break;
            fit = pos = next;
        }
        size_t end = fit;
        // With room for 9 characters, "one two three" has fit = 9, inside "three". The blank found
        // is at 7, so the line is [0, 7) and the next one starts at 8.
        size_t blank = text.rfind(' ', fit);
        if (fit < to && text[fit] == ' ') blank = fit;
        // A blank at or before `start` belongs to an earlier line or would leave this one empty,
        // so the line then breaks at `fit`, inside the word.
        if (blank != std::string::npos && blank > start) end = blank;
        while (end > start && text[end - 1] == ' ') --end;
        // Each pass must take at least one character, or the loop would never end in a very narrow
        // field.
        if (end == start) {  // not even one character fits: take one anyway
            end = start + 1;
            while (end < to && IsContinuation(text[end])) ++end;
        }
        lines.emplace_back(start, end);
        start = end;
        while (start < to && text[start] == ' ') ++start;
        // Only blanks were left after the break; they make no line of their own.
        if (start >= to) return;
    }
}

}  // namespace

// "a\r\n\nb" gives [0, 1), [3, 3) and [4, 5). The result has at least one line: empty text gives
// [0, 0), and a break at the very end adds an empty last line.
std::vector<std::pair<size_t, size_t>> WrapLines(const std::string &text, int width, const LineMeasure &measure) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t from = 0;
    while (true) {
        size_t brk = text.find('\n', from);
        size_t to = brk == std::string::npos ? text.size() : brk;
        // A '\r' is dropped just before the break or at the end of the text; elsewhere it stays in
        // its line.
        size_t end = (to > from && text[to - 1] == '\r') ? to - 1 : to;
        WrapParagraph(text, from, end, std::max(1, width), measure, lines);
        if (brk == std::string::npos) return lines;
        from = brk + 1;
    }
}

namespace {

// ---- state and scrolling -------------------------------------------------------------

constexpr int kMargin = 2;

// `lines` holds byte offsets into `text`, and the bold runs are offsets too. A change of text,
// runs, font or width must therefore be followed by Layout before anything is painted.
struct MultiLineState {
    // Set by WM_SETFONT and not deleted here, unlike boldFont, which this state owns.
    HFONT font = nullptr;
    std::string text;
    TextRuns bold;             // shown in boldFont, made from font while there are any
    HFONT boldFont = nullptr;
    ~MultiLineState() {
        if (boldFont != nullptr) DeleteObject(boldFont);
    }
    std::vector<std::pair<size_t, size_t>> lines;
    // ScrollTo and Layout keep it between 0 and MaxTop.
    int top = 0;               // the first visible line
    int lineHeight = 16;
    bool draggingThumb = false;
    int dragOffset = 0;        // from the thumb's top to the mouse
};

DWORD StyleOf(HWND edit) { return DWORD(GetWindowLongA(edit, GWL_STYLE)); }

bool HasBar(HWND edit) { return (StyleOf(edit) & WS_VSCROLL) != 0; }

// The clamps keep right from falling below left in a field narrower than its bar and margins, so
// the width is never negative.
RECT TextArea(HWND edit) {
    RECT r;
    GetClientRect(edit, &r);
    if (HasBar(edit)) r.right = std::max(r.left, r.right - ScrollBarWidth());
    r.left += kMargin;
    r.right = std::max(r.left, r.right - kMargin);
    return r;
}

// Counts whole rows only: a height of 100 with lines of 16 gives 6. The minimum of 1 keeps page
// scrolling moving in a very low field.
int FullRows(HWND edit, const MultiLineState *s) {
    RECT r;
    GetClientRect(edit, &r);
    return std::max(1, int(r.bottom) / s->lineHeight);
}

// The top line that puts the last line in the last full row: 20 lines in 6 rows give 14. It is 0
// when all of them fit.
int MaxTop(HWND edit, const MultiLineState *s) { return std::max(0, int(s->lines.size()) - FullRows(edit, s)); }

// Clamps the position itself, so callers may pass one outside the text, such as top - rows near
// the start. Nothing is repainted when the position stays the same.
void ScrollTo(HWND edit, MultiLineState *s, int top) {
    top = std::max(0, std::min(top, MaxTop(edit, s)));
    if (top == s->top) return;
    s->top = top;
    InvalidateRect(edit, nullptr, TRUE);
}

// Lays the text out again for the field's font and width.
void Layout(HWND edit, MultiLineState *s) {
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectControlFont(dc, s->font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The height is a divisor in FullRows and Paint, so it must not be 0.
    s->lineHeight = std::max(1, int(tm.tmHeight));
    RECT area = TextArea(edit);
    // The bold face is derived from `font`, which may have just changed, so it is made anew at
    // each layout.
    if (s->boldFont != nullptr) DeleteObject(s->boldFont);
    s->boldFont = s->bold.empty() ? nullptr : MakeBold(s->font);
    const RunFonts fonts{nullptr, s->boldFont};
    s->lines = WrapLines(s->text, area.right - area.left, [dc, s, &fonts](const char *text, size_t bytes) {
        // WrapLines measures with pointers into s->text itself, so the difference is the byte
        // offset that the bold runs are matched against.
        const size_t from = size_t(text - s->text.data());
        return RunsExtent(dc, s->text.data(), from, from + bytes, s->bold, fonts);
    });
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    // The new layout may have fewer lines, which can leave the old top past the end.
    s->top = std::max(0, std::min(s->top, MaxTop(edit, s)));
    InvalidateRect(edit, nullptr, TRUE);
}

// Keys and clicks on the drawn bar come through here as well as WM_VSCROLL, so all of them scroll
// by the same steps.
void OnVScroll(HWND edit, MultiLineState *s, WPARAM wParam) {
    int rows = FullRows(edit, s);
    switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollTo(edit, s, s->top - 1); break;
    case SB_LINEDOWN: ScrollTo(edit, s, s->top + 1); break;
    case SB_PAGEUP: ScrollTo(edit, s, s->top - rows); break;
    case SB_PAGEDOWN: ScrollTo(edit, s, s->top + rows); break;
    case SB_TOP: ScrollTo(edit, s, 0); break;
    case SB_BOTTOM: ScrollTo(edit, s, MaxTop(edit, s)); break;
    case SB_THUMBPOSITION:
    // The message carries the position in 16 bits. Dragging the drawn thumb goes through DragThumb
    // instead, which passes a full int.
    case SB_THUMBTRACK: ScrollTo(edit, s, int(short(HIWORD(wParam)))); break;
    default: break;
    }
}

// ---- the scroll bar -------------------------------------------------------------------

ScrollBarParts BarOf(HWND edit, const MultiLineState *s) {
    // Worked out from the current state at each call, so that painting, hit testing and dragging
    // use the same geometry.
    return ScrollBarOf(edit, int(s->lines.size()), FullRows(edit, s), s->top, MaxTop(edit, s));
}

// A bar with nothing to scroll shows its arrows greyed and no thumb.
void PaintBar(HWND edit, const MultiLineState *s, HDC dc) {
    bool scrolls = MaxTop(edit, s) > 0;
    PaintScrollBar(dc, BarOf(edit, s), scrolls, scrolls);
}

void BarMouseDown(HWND edit, MultiLineState *s, POINT pt) {
    ScrollBarParts p = BarOf(edit, s);
    int code = ScrollBarHit(p, pt);
    if (code == SB_THUMBTRACK) {
        s->draggingThumb = true;
        // Remembers where the thumb was gripped: a click at y 50 on a thumb whose top is 42 gives
        // 8, and the thumb keeps that distance from the mouse.
        s->dragOffset = pt.y - p.thumb.top;
        // With the capture, moves and the button's release still arrive when the mouse leaves the
        // field.
        SetCapture(edit);
    } else {
        OnVScroll(edit, s, WPARAM(code));
    }
}

void DragThumb(HWND edit, MultiLineState *s, int y) {
    int top = DraggedTop(BarOf(edit, s), y, s->dragOffset, MaxTop(edit, s));
    // A negative result is no position, and the text stays where it is.
    if (top >= 0) ScrollTo(edit, s, top);
}

// ---- painting ---------------------------------------------------------------------------

void Paint(HWND edit, MultiLineState *s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(edit, &ps);
    RECT client;
    GetClientRect(edit, &client);
    HGDIOBJ oldFont = PaintEditFace(edit, dc, s->font);
    if (HasBar(edit)) PaintBar(edit, s, dc);
    SetBkMode(dc, TRANSPARENT);
    RECT area = TextArea(edit);
    // The bar is painted before this, since the clip leaves out its strip and the margins.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // The extra line fills the partly visible row at the bottom: a height of 100 with lines of 16
    // draws up to 7 lines.
    int last = std::min(int(s->lines.size()), s->top + int(client.bottom) / s->lineHeight + 1);
    for (int i = s->top; i < last; ++i) {
        auto [from, to] = s->lines[size_t(i)];
        DrawRuns(dc, area.left, (i - s->top) * s->lineHeight, s->text.data(), from, to, s->bold,
                 RunFonts{nullptr, s->boldFont});
    }
    // The DC gets its former font back before EndPaint gives it up.
    SelectObject(dc, oldFont);
    EndPaint(edit, &ps);
}

// ---- the window procedure -----------------------------------------------------------------

bool OnKey(HWND edit, MultiLineState *s, WPARAM vk) {
    // The high bit of the key state marks a key held down, which makes the value negative.
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (vk) {
    case VK_UP: OnVScroll(edit, s, SB_LINEUP); return true;
    case VK_DOWN: OnVScroll(edit, s, SB_LINEDOWN); return true;
    case VK_PRIOR: OnVScroll(edit, s, SB_PAGEUP); return true;
    case VK_NEXT: OnVScroll(edit, s, SB_PAGEDOWN); return true;
    case VK_HOME:
        // Home and End scroll only with Ctrl; there is no caret to move along a line.
        if (ctrl) OnVScroll(edit, s, SB_TOP);
        return true;
    case VK_END:
        if (ctrl) OnVScroll(edit, s, SB_BOTTOM);
        return true;
    default: return false;
    }
}

void SetText(HWND edit, MultiLineState *s, const char *text) {
    s->text = text ? text : "";
    // The runs are byte ranges of the old text, so they must go before Layout measures the new
    // one.
    s->bold.clear();
    // Keeps the window's own text in step: WM_GETTEXT is left to DefWindowProcA, which answers
    // from that copy.
    DefWindowProcA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
    s->top = 0;
    Layout(edit, s);
}

}  // namespace

LRESULT CALLBACK MultiLineEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    MultiLineState *s = TrackState<MultiLineState>(edit, message);
    if (s == nullptr) return DefWindowProcA(edit, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        auto *cs = reinterpret_cast<CREATESTRUCTA *>(lParam);
        // The text is only stored here; `lines` stays empty until WM_CREATE lays it out.
        s->text = cs->lpszName ? cs->lpszName : "";
        return DefWindowProcA(edit, message, wParam, lParam);
    }
    case WM_CREATE: Layout(edit, s); return 0;
    case WM_PAINT: Paint(edit, s); return 0;
    // Reports the background as erased, so the repaints asked for elsewhere don't clear the field
    // before WM_PAINT draws it.
    case WM_ERASEBKGND: return 1;
    // In a dialog the arrow keys then come here to scroll instead of moving the focus. Tab is not
    // asked for and still moves it.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        Layout(edit, s);
        // A zero lParam means no redraw is wanted, so the invalidation made by Layout is taken
        // back.
        if (!lParam) ValidateRect(edit, nullptr);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        SetText(edit, s, reinterpret_cast<const char *>(lParam));
        // Sent after the new layout, so a parent that asks for the line count in reply gets the
        // new one.
        NotifyParent(edit, EN_UPDATE);
        NotifyParent(edit, EN_CHANGE);
        return TRUE;
    case WM_SIZE: Layout(edit, s); return 0;
    case WM_CHAR: MessageBeep(0); return 0;
    case WM_KEYDOWN: OnKey(edit, s, wParam); return 0;
    case WM_VSCROLL: OnVScroll(edit, s, wParam); return 0;
    // Three lines for each whole notch; turning away from the user is positive and scrolls up. A
    // delta of -240 is two notches down and adds 6 to top.
    case WM_MOUSEWHEEL: ScrollTo(edit, s, s->top - 3 * (short(HIWORD(wParam)) / WHEEL_DELTA)); return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treating it as a press lets fast
    // clicks on an arrow each scroll.
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != edit) SetFocus(edit);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT c;
        GetClientRect(edit, &c);
        if (HasBar(edit) && pt.x >= c.right - ScrollBarWidth()) BarMouseDown(edit, s, pt);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->draggingThumb) DragThumb(edit, s, GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        // ReleaseCapture sends WM_CAPTURECHANGED, which clears the flag too, so the flag is tested
        // first.
        if (s->draggingThumb) ReleaseCapture();
        s->draggingThumb = false;
        return 0;
    // Ends the drag also when another window takes the capture and no button release arrives here.
    case WM_CAPTURECHANGED: s->draggingThumb = false; return 0;
    case WM_SETFOCUS:
        ReportFocus(edit);
        NotifyParent(edit, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: NotifyParent(edit, EN_KILLFOCUS); return 0;
    case WM_ENABLE: InvalidateRect(edit, nullptr, TRUE); return 0;
    case kEditSetBoldRuns:
        s->bold = lParam ? *reinterpret_cast<const TextRuns *>(lParam) : TextRuns{};
        // Bold text can differ in width from plain text, so the lines may break elsewhere.
        Layout(edit, s);
        return 0;
    case EM_GETLINECOUNT: return LRESULT(std::max<size_t>(1, s->lines.size()));
    case EM_GETFIRSTVISIBLELINE: return s->top;
    // lParam counts lines from the current top, negative for up. The sideways count in wParam is
    // ignored, as lines are wrapped to the width.
    case EM_LINESCROLL: ScrollTo(edit, s, s->top + int(lParam)); return TRUE;
    case EM_SETREADONLY: {
        LONG style = GetWindowLongA(edit, GWL_STYLE);
        SetWindowLongA(edit, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~LONG(ES_READONLY)));
        InvalidateRect(edit, nullptr, TRUE);
        return TRUE;
    }
    default: return DefWindowProcA(edit, message, wParam, lParam);
    }
}

}  // namespace w32
