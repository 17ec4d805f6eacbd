// Where the program's dialogs and controls are on the screen, read from
// the window tree that the headless display dumps (`dump "FILE"`).
#pragma once

#include <string>
#include <vector>

namespace layout {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
    bool Empty() const { return right <= left || bottom <= top; }
};

struct Node {
    int depth = 0;
    std::string cls, text;
    int id = 0;
    Box rect;
};

std::vector<Node> ParseDump(const std::string &dump);

// The top-level window captioned `title`; an empty box when there is none.
Box TopLevel(const std::vector<Node> &tree, const std::string &title);
// The window with `id` (and, when given, class `cls`) anywhere below the
// top-level window captioned `title`; an empty box when there is none.
Box Control(const std::vector<Node> &tree, const std::string &title, int id, const std::string &cls = "");
// The first window of class `cls` below the one with `id` in that dialog.
Box ChildOf(const std::vector<Node> &tree, const std::string &title, int id, const std::string &cls);

}  // namespace layout
