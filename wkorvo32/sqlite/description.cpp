// The SQLite engine as the front knows it: a directory of database files,
// named sqlite:DIR or by a path (on Windows also C:\..., \\server\share\...,
// .\ and ..\).
#include "front/engine_table.h"
#include "front/server_name.h"

namespace korvo::sqlite {

namespace {

#ifdef _WIN32
constexpr const char *kForms = "sqlite:DIR, a folder path (C:\\..., \\\\server\\share\\..., .\\, ..\\)";

// A drive's path (C:\ or C:/), a share's (\\server\share) or one
// relative to the current folder.
bool IsWindowsPath(std::string_view name) {
    bool drive = name.size() >= 3 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
                 name[1] == ':' && (name[2] == '\\' || name[2] == '/');
    return drive || StartsWith(name, "\\\\") || StartsWith(name, ".\\") || StartsWith(name, "..\\");
}
#else
constexpr const char *kForms = "sqlite:DIR, a directory path (/, ./, ../, ~/)";

bool IsWindowsPath(std::string_view) { return false; }
#endif

bool Claims(std::string_view name, Target &target) {
    if (StartsWith(name, "sqlite:")) {
        std::string_view directory = name.substr(7);
        if (directory.empty()) return false;
        target = SqliteTarget{ExpandHome(directory)};
        return true;
    }
    if (StartsWith(name, "/") || StartsWith(name, "./") || StartsWith(name, "../") || StartsWith(name, "~/") ||
        IsWindowsPath(name)) {
        target = SqliteTarget{ExpandHome(name)};
        return true;
    }
    return false;
}

}  // namespace

extern const EngineDescription kDescription{"SQLite", kForms, Claims};

}  // namespace korvo::sqlite
