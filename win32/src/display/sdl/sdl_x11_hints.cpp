// What an X11 window manager reads of a window beyond SDL's own hints:
// the program's icon at every size it is drawn in (_NET_WM_ICON), and a
// modal dialog's type and state, with the move and close of a dialog but
// no minimise or maximise (_MOTIF_WM_HINTS).
#include <errno.h>
#include <png.h>
#include <unistd.h>

#include <SDL_syswm.h>

#include <string>
#include <vector>

#include "display/sdl/sdl_display.h"

// Last: its macros (None, Bool, Status) would clash with the layer's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace w32::sdl {

std::string ProgramFolder() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::string();
    std::string path(self, size_t(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

namespace {

// Appends a PNG as _NET_WM_ICON's width, height and ARGB pixels; false
// when there is no such file.
bool AppendPng(const std::string &path, std::vector<unsigned long> &icon) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;  // as one little-endian word: A R G B
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    icon.push_back(image.width);
    icon.push_back(image.height);
    for (uint32_t p : pixels) icon.push_back(p);
    return true;
}

// The program's icon, rendered from its drawing at build time: beside the
// program in the build tree, in share/icons when installed.
const std::vector<unsigned long> &ProgramIcon() {
    static const std::vector<unsigned long> icon = [] {
        std::vector<unsigned long> all;
        const std::string folder = ProgramFolder(), name = program_invocation_short_name;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string square = std::to_string(size) + "x" + std::to_string(size);
            if (!AppendPng(folder + "packaging/icons/" + square + "/" + name + ".png", all))
                AppendPng(folder + "../share/icons/hicolor/" + square + "/apps/" + name + ".png", all);
        }
        return all;
    }();
    return icon;
}

void SetAtoms(::Display *x, ::Window window, const char *property, std::initializer_list<const char *> values) {
    std::vector<Atom> atoms;
    for (const char *v : values) atoms.push_back(XInternAtom(x, v, False));
    XChangeProperty(x, window, XInternAtom(x, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(atoms.data()), int(atoms.size()));
}

}  // namespace

bool IsModalDialog(const TopLevelView &w) {
    return w.owner != nullptr && !w.popupMenu && (w.exStyle & WS_EX_DLGMODALFRAME) != 0;
}

void SetWindowManagerHints(SDL_Window *window, const TopLevelView &w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display *x = info.info.x11.display;
    const ::Window xw = info.info.x11.window;
    const std::vector<unsigned long> &icon = ProgramIcon();
    if (!icon.empty() && !w.popupMenu)
        XChangeProperty(x, xw, XInternAtom(x, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(icon.data()), int(icon.size()));
    if (IsModalDialog(w)) {
        // Set while the window is unmapped, where the window manager reads
        // them when it maps it.
        SetAtoms(x, xw, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
        SetAtoms(x, xw, "_NET_WM_STATE", {"_NET_WM_STATE_MODAL"});
        enum { kFunctions = 1, kDecorations = 2, kResize = 2, kMove = 4, kClose = 32, kBorder = 2, kTitle = 8, kMenu = 16 };
        const long hints[5] = {kFunctions | kDecorations, kMove | kClose | ((w.style & WS_THICKFRAME) ? kResize : 0),
                               kBorder | kTitle | kMenu, 0, 0};
        const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
        XChangeProperty(x, xw, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(hints), 5);
    }
    XFlush(x);
}

}  // namespace w32::sdl
