// Profile files on disk: where a name points, reading one, and rewriting
// one so that it is never lost, torn or mixed with another program's save.
#pragma once

#include <functional>
#include <string>

#include "kernel/profile_text.h"
#include "w32/types.h"

namespace w32::profile {

struct Location {
    std::string path;
    bool inWindowsDirectory = false;  // a bare name: the directory is made on first write
};

// A bare name lives in the Windows directory; a name with a directory part
// is used as given.  False for a null or empty name.
bool Locate(const char *fileName, Location *location);

// The file's bytes; false, with a Win32 error, when it is missing or unreadable.
bool ReadProfileBytes(const std::string &path, std::string *bytes, DWORD *error);

// Reads the file (a missing one as empty), applies `edit` and, when it
// changed the document, replaces the file with the result.  The whole
// cycle holds an exclusive lock; on failure the file is as it was.
bool UpdateProfile(const Location &location, const std::function<bool(Document &)> &edit, DWORD *error);

}  // namespace w32::profile
