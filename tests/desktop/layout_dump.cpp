/*
 * Turns the text of a window dump into a flat list of nodes and answers questions about where
 * windows lie. ParseDump keeps the nodes in dump order with their depth, so the windows below a
 * node are the deeper ones that directly follow it. The lookups rely on that order: Below finds
 * the range of one dialog, and Control and ChildOf search inside it.
 */
#include "layout_dump.h"

#include <stdio.h>

#include <sstream>

namespace layout {
namespace {

// The value of `key="..."` in a dump line (escapes are kept as written).
std::string Quoted(const std::string &line, const std::string &key) {
    std::string marker = key + "=\"";
    // The leading space keeps a key from matching the tail of a longer one.
    size_t at = line.compare(0, marker.size(), marker) == 0 ? 0 : line.find(" " + marker);
    if (at == std::string::npos) return "";
    size_t start = at + marker.size() + (at == 0 ? 0 : 1);
    std::string value;
    for (size_t i = start; i < line.size() && line[i] != '"'; ++i) {
        // Copies a backslash with the character after it, so an escaped quote does not end the
        // value.
        if (line[i] == '\\' && i + 1 < line.size()) value += line[i++];
        value += line[i];
    }
    return value;
}

// The range of nodes below the top-level window captioned `title`.
bool Below(const std::vector<Node> &tree, const std::string &title, size_t *first, size_t *end) {
    for (size_t i = 0; i < tree.size(); ++i) {
        // Captions are compared as the dump writes them, escapes included.
        if (tree[i].depth != 0 || tree[i].text != title) continue;
        *first = i + 1;
        *end = *first;
        while (*end < tree.size() && tree[*end].depth > 0) ++*end;
        return true;
    }
    return false;
}

}  // namespace

std::vector<Node> ParseDump(const std::string &dump) {
    std::vector<Node> tree;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        Node n;
        size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        // Two spaces make one level: an indent of 4 gives depth 2.
        n.depth = int(indent / 2);
        std::string rest = line.substr(indent);
        n.cls = Quoted(rest, "class");
        n.text = Quoted(rest, "text");
        // Searched from the right, because the quoted text may itself contain " id=".
        size_t id = rest.rfind(" id=");
        size_t rect = rest.rfind(" rect=");
        if (id == std::string::npos || rect == std::string::npos) continue;
        n.id = atoi(rest.c_str() + id + 4);
        if (sscanf(rest.c_str() + rect + 6, "%d,%d,%d,%d", &n.rect.left, &n.rect.top, &n.rect.right,
                   &n.rect.bottom) != 4)
            continue;
        tree.push_back(n);
    }
    return tree;
}

Box TopLevel(const std::vector<Node> &tree, const std::string &title) {
    size_t first, end;
    // Below sets `first` just past the top-level node, so that node is at first - 1.
    return Below(tree, title, &first, &end) ? tree[first - 1].rect : Box{};
}

Box Control(const std::vector<Node> &tree, const std::string &title, int id, const std::string &cls) {
    size_t first, end;
    if (!Below(tree, title, &first, &end)) return Box{};
    for (size_t i = first; i < end; ++i)
        if (tree[i].id == id && (cls.empty() || tree[i].cls == cls)) return tree[i].rect;
    return Box{};
}

Box ChildOf(const std::vector<Node> &tree, const std::string &title, int id, const std::string &cls) {
    size_t first, end;
    if (!Below(tree, title, &first, &end)) return Box{};
    for (size_t i = first; i < end; ++i) {
        if (tree[i].id != id) continue;
        // Stops at the first node that is no deeper, which is outside the subtree.
        for (size_t j = i + 1; j < end && tree[j].depth > tree[i].depth; ++j)
            if (tree[j].cls == cls) return tree[j].rect;
    }
    return Box{};
}

}  // namespace layout
