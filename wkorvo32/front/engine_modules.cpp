// The engines that are not built in are modules of their own beside the
// library, loaded on the first connection through them: a program that
// never talks to such a server never pays for loading its client library
// (and the cryptography and directory libraries it brings) at start-up.
// A Windows build links its engines in; one it lacks is named as absent.
#include "front/engine_table.h"

#ifndef _WIN32

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace korvo {
namespace {

using ConnectEntry = Connection *(*)(const Target &);

std::string LibraryDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LibraryDirectory), &info) == 0 || info.dli_fname == nullptr) return "";
    std::string path = info.dli_fname;
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Loads the module once; modules stay loaded for the life of the process,
// since connections and streams run their code until they are closed.
ConnectEntry LoadEngine(const Engine &engine) {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    std::string path = LibraryDirectory() + ModuleFile(engine);
    const char *name = engine.description->name;
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *why = dlerror();
        Fail(std::string("the ") + name + " engine cannot be loaded: " + (why ? why : path));
    }
    auto connect = reinterpret_cast<ConnectEntry>(dlsym(handle, kModuleEntry));
    if (connect == nullptr) Fail(std::string("the ") + name + " engine module is not usable: " + path);
    return connect;
}

}  // namespace

std::unique_ptr<Connection> ConnectThroughModule(const Engine &engine, const Target &target) {
    ConnectEntry connect = LoadEngine(engine);
    return std::unique_ptr<Connection>(connect(target));
}

}  // namespace korvo

#else

namespace korvo {

std::unique_ptr<Connection> ConnectThroughModule(const Engine &engine, const Target &) {
    Fail(std::string("this build of the library has no ") + engine.description->name + " engine");
}

}  // namespace korvo

#endif
