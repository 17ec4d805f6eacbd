// The memory a password lives in: a page of its own, locked out of swap
// and left out of core dumps on Linux, and wiped before it is given back.
// Built into the library and into each engine module.
#include "engine_common/login.h"

#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace korvo {

void Wipe(void *data, size_t size) {
    if (data == nullptr || size == 0) return;
#ifdef _WIN32
    SecureZeroMemory(data, size);
#else
    explicit_bzero(data, size);
#endif
}

void Wipe(std::string &text) {
    Wipe(text.data(), text.size());
    text.clear();
}

namespace {

char *AllocateSecretPage() {
#ifdef _WIN32
    void *page = VirtualAlloc(nullptr, Secret::kCapacity, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (page == nullptr) throw std::bad_alloc();
    VirtualLock(page, Secret::kCapacity);  // best effort: a small working set may refuse
#else
    void *page = mmap(nullptr, Secret::kCapacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) throw std::bad_alloc();
    // Both are best effort: a locked-memory limit of 0 refuses the lock,
    // and the password still never reaches a file of ours.
    madvise(page, Secret::kCapacity, MADV_DONTDUMP);
    mlock(page, Secret::kCapacity);
#endif
    return static_cast<char *>(page);
}

void FreeSecretPage(char *page) {
    Wipe(page, Secret::kCapacity);
#ifdef _WIN32
    VirtualUnlock(page, Secret::kCapacity);
    VirtualFree(page, 0, MEM_RELEASE);
#else
    munlock(page, Secret::kCapacity);
    munmap(page, Secret::kCapacity);
#endif
}

}  // namespace

Secret::Secret() : data_(AllocateSecretPage()) { data_[0] = '\0'; }

Secret::~Secret() { FreeSecretPage(data_); }

bool Secret::Assign(const char *text, size_t length) {
    Clear();
    if (length >= kCapacity) return false;
    std::memcpy(data_, text, length);
    data_[length] = '\0';
    length_ = length;
    return true;
}

void Secret::Clear() {
    Wipe(data_, kCapacity);
    length_ = 0;
}

void Secret::Settle() {
    data_[kCapacity - 1] = '\0';
    length_ = std::strlen(data_);
}

}  // namespace korvo
