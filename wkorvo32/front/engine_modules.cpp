// The server engines are modules of their own beside the library, loaded
// on the first connection to such a server: a program that never talks to
// PostgreSQL or MariaDB never pays for loading their client libraries (and
// the cryptography and directory libraries they bring) at start-up.
// On Windows the engines are linked in or absent; see windows/.
#ifndef _WIN32

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "front/engine.h"

namespace korvo {
namespace {

using ConnectEntry = Connection *(*)(const NetworkTarget &);

std::string LibraryDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LibraryDirectory), &info) == 0 || info.dli_fname == nullptr) return "";
    std::string path = info.dli_fname;
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Loads the module once; modules stay loaded for the life of the process,
// since connections and streams run their code until they are closed.
ConnectEntry LoadEngine(const char *module, const char *entry, const char *engineName) {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    std::string path = LibraryDirectory() + module;
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *why = dlerror();
        Fail(std::string("the ") + engineName + " engine cannot be loaded: " + (why ? why : path));
    }
    auto connect = reinterpret_cast<ConnectEntry>(dlsym(handle, entry));
    if (connect == nullptr) Fail(std::string("the ") + engineName + " engine module is not usable: " + path);
    return connect;
}

std::unique_ptr<Connection> Connect(const char *module, const char *entry, const char *engineName,
                                    const NetworkTarget &target) {
    ConnectEntry connect = LoadEngine(module, entry, engineName);
    return std::unique_ptr<Connection>(connect(target));
}

}  // namespace

std::unique_ptr<Connection> ConnectPostgres(const NetworkTarget &target) {
    return Connect("libwkorvo32_postgresql.so", "korvo_connect_postgresql", "PostgreSQL", target);
}

std::unique_ptr<Connection> ConnectMariadb(const NetworkTarget &target) {
    return Connect("libwkorvo32_mariadb.so", "korvo_connect_mariadb", "MariaDB", target);
}

}  // namespace korvo

#endif
