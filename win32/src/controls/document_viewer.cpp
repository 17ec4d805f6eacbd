// The layer's own document viewer, as Windows has its accessories: a
// window titled with the document's name, filled by a multi-line,
// read-only edit field with a vertical scroll bar that shows the
// document's text (an RTF document's text, paragraphs and bold) in
// Arial, the face readme files are written in.  WinExec opens
// it for an accessory ("write", "notepad") when the desktop has no opener
// for the file, or its opener fails.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "controls/control.h"
#include "controls/controls.h"
#include "controls/edit_multiline.h"
#include "controls/rtf_text.h"
#include "kernel/process.h"

namespace w32 {
namespace {

constexpr char kViewerClass[] = "W32DocumentViewer";
constexpr int kTextId = 1;

// What the viewer is made with: the document's text and its bold runs.
struct Document {
    std::string text;
    TextRuns bold;
};

// The viewer's font, one for every viewer, made when first needed.
HFONT ViewerFont() {
    static HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    return font;
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto *cs = reinterpret_cast<CREATESTRUCTA *>(lParam);
        const auto *document = static_cast<const Document *>(cs->lpCreateParams);
        RECT r;
        GetClientRect(window, &r);
        HWND edit = CreateWindowExA(0, "EDIT", document->text.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, r.right,
                                    r.bottom, window, reinterpret_cast<HMENU>(INT_PTR(kTextId)), nullptr, nullptr);
        if (edit == nullptr) return -1;
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(ViewerFont()), FALSE);
        SendMessageA(edit, kEditSetBoldRuns, 0, reinterpret_cast<LPARAM>(&document->bold));
        return 0;
    }
    case WM_SIZE:
        MoveWindow(GetDlgItem(window, kTextId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS: SetFocus(GetDlgItem(window, kTextId)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool ShowDocument(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream content;
    content << in.rdbuf();
    Document document;
    document.text = RtfText(content.str(), &document.bold);
    std::string name = path.substr(path.find_last_of('/') + 1);
    HWND viewer = CreateWindowExA(0, kViewerClass, name.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 520,
                                  400, nullptr, nullptr, nullptr, &document);
    if (viewer == nullptr) return false;
    ShowWindow(viewer, SW_SHOW);
    UpdateWindow(viewer);
    return true;
}

}  // namespace

void RegisterDocumentViewer() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewerProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kViewerClass;
    RegisterClassInternal(&wc, true);
    SetDocumentViewer(ShowDocument);
}

}  // namespace w32
