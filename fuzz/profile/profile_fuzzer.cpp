// Any file, then a write of one key through the profile service: the key
// reads back as written and every other line stays as it was.
//
// Input: section, key and value (FuzzedDataProvider strings, each ended by
// "\" and one more byte), then the file's bytes.
#include <strings.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/profile_text.h"

namespace {

using namespace w32::profile;

void Require(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "profile property broken: %s\n", what);
    std::abort();
}

// One file per fuzzing process, on a RAM disk where there is one.
char gPath[128];

void RemoveFile() { unlink(gPath); }

const char *ProfilePath() {
    if (gPath[0] == '\0') {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::snprintf(gPath, sizeof gPath, "%s/wkorvors-fuzz-profile-%d.ini", dir, int(getpid()));
        std::atexit(RemoveFile);
    }
    return gPath;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    Require(out.good(), "the fuzzer could not write its file");
}

std::string UpTo(const std::string &s, char c) { return s.substr(0, s.find(c)); }

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

bool SameName(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The service takes C strings.
    std::string section = UpTo(input.ConsumeRandomLengthString(64), '\0');
    std::string key = UpTo(input.ConsumeRandomLengthString(64), '\0');
    std::string value = UpTo(input.ConsumeRandomLengthString(256), '\0');
    std::string before = input.ConsumeRemainingBytesAsString();

    const std::string path = ProfilePath();
    WriteFile(path, before);
    BOOL written = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
    std::string after = ReadFile(path);

    if (!IsWritableSection(section) || !IsWritableKey(key) || !IsWritableValue(value)) {
        Require(!written && GetLastError() == ERROR_INVALID_PARAMETER, "an unwritable name was accepted");
        Require(after == before, "a refused write changed the file");
        return 0;
    }
    Require(written, "a write failed");

    std::string readBack(value.size() + 2, '\x7f');
    DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01none", readBack.data(),
                                       static_cast<DWORD>(readBack.size()), path.c_str());
    Require(readBack.substr(0, n) == value, "the key does not read back as written");

    // Bytes: what the write removed lies within one line, and it added at
    // most an ending for the last line, a section header and the key line.
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    std::string removed = before.substr(prefix, before.size() - prefix - suffix);
    std::string added = after.substr(prefix, after.size() - prefix - suffix);
    // A line ends at LF, CRLF or a CR alone.
    Require(removed.find_first_of("\r\n") == std::string::npos, "a write changed more than one line");
    size_t addedLines = 0;
    for (size_t i = 0; i < added.size(); ++i)
        addedLines += added[i] == '\n' || (added[i] == '\r' && (i + 1 == added.size() || added[i + 1] != '\n'));
    Require(addedLines <= 3, "a write added more than the key's lines");

    // Meaning: every other key reads as it did.
    Document old = Parse(before), now = Parse(after);
    for (const std::string &s : SectionNames(old)) {
        bool written_section = SameName(s, Trimmed(section));
        for (const std::string &k : KeyNames(old, s)) {
            if (written_section && SameName(k, Trimmed(key))) continue;
            Require(FindValue(old, s, k) == FindValue(now, s, k), "another key changed its value");
        }
    }
    return 0;
}
