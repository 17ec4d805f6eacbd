// Reading what windows show: captions, control texts, a message box's
// text.  Shared by the fixtures that drive the program.
#pragma once

#include <windows.h>

#include <strings.h>

#include <string>

namespace window_text {

inline std::string Caption(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The text a message box shows: its static children's texts.
inline std::string BoxText(HWND box) {
    std::string all;
    for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(c, name, sizeof name);
        if (strcasecmp(name, "Static") != 0) continue;
        char text[512] = {};
        GetWindowTextA(c, text, sizeof text);
        all += text;
    }
    return all;
}

}  // namespace window_text
