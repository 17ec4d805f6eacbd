// The SQLite engine as the front knows it: a directory of database files,
// named sqlite:DIR or by a path; linked into the library.
#include "front/engines.h"
#include "front/server_name.h"

namespace korvo {

namespace {

bool Claims(std::string_view name, Target &target) {
    if (StartsWith(name, "sqlite:")) {
        std::string_view directory = name.substr(7);
        if (directory.empty()) return false;
        target = SqliteTarget{ExpandHome(directory)};
        return true;
    }
    if (StartsWith(name, "/") || StartsWith(name, "./") || StartsWith(name, "../") || StartsWith(name, "~/")) {
        target = SqliteTarget{ExpandHome(name)};
        return true;
    }
    return false;
}

std::unique_ptr<Connection> Connect(const Target &target) { return ConnectSqlite(std::get<SqliteTarget>(target)); }

}  // namespace

extern const EngineDescription kSqliteEngine{
    "SQLite", "sqlite:DIR, a directory path (/, ./, ../, ~/)", Claims, false, Connect, nullptr, nullptr,
};

}  // namespace korvo
