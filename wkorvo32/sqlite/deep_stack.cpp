// SQLite expands a view by recursion, one level of its own stack per view
// in a chain: a file whose views each select from the one before crashes
// a reader on an ordinary 8 MiB stack at some 13,000 views.  The calls
// that expand views run on a thread with a stack of its own, large enough
// for every view the file holds (one chain can be no longer than that).
#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <cstring>
#include <exception>

#include "sqlite/engine.h"

namespace korvo::sqlite {

namespace {

// Reserved, not committed: only the pages a deep expansion reaches are
// ever touched.
#if UINTPTR_MAX > 0xFFFFFFFFu
constexpr size_t kStackBytes = size_t(256) << 20;
#else
constexpr size_t kStackBytes = size_t(64) << 20;
#endif
// One level of a view's expansion takes some 650 bytes of SQLite's stack
// on x86-64 (fewer on 32-bit x86); a kilobyte leaves room to spare.
constexpr size_t kBytesPerView = 1024;

struct Call {
    const std::function<void()> *work;
    std::exception_ptr failure;
};

void RunCall(Call &call) {
    try {
        (*call.work)();
    } catch (...) {
        call.failure = std::current_exception();
    }
}

#ifdef _WIN32
unsigned __stdcall CallEntry(void *argument) {
    RunCall(*static_cast<Call *>(argument));
    return 0;
}
#else
void *CallEntry(void *argument) {
    RunCall(*static_cast<Call *>(argument));
    return nullptr;
}
#endif

}  // namespace

size_t MaxExpandedViews() { return kStackBytes / kBytesPerView; }

void RunOnDeepStack(const std::function<void()> &work) {
    Call call{&work, nullptr};
#ifdef _WIN32
    uintptr_t thread = _beginthreadex(nullptr, static_cast<unsigned>(kStackBytes), CallEntry, &call,
                                      STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) Fail("cannot start a thread to read the schema");
    WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
    CloseHandle(reinterpret_cast<HANDLE>(thread));
#else
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    int failed = pthread_create(&thread, &attributes, CallEntry, &call);
    pthread_attr_destroy(&attributes);
    if (failed != 0) Fail(std::string("cannot start a thread to read the schema: ") + std::strerror(failed));
    pthread_join(thread, nullptr);
#endif
    if (call.failure) std::rethrow_exception(call.failure);
}

}  // namespace korvo::sqlite
