// Arbitrary bytes as a compiled .res file: every entry found lies inside
// the data, and the dialog and menu templates among them are read safely.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "menu/menu.h"
#include "res/dialog_template.h"
#include "res/res_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<w32::ResourceEntry> entries;
    w32::ParseResourceFile(data, size, &entries);
    for (const w32::ResourceEntry &entry : entries) {
        if (entry.data < data || entry.size > size || entry.data - data > static_cast<ptrdiff_t>(size - entry.size)) {
            std::fprintf(stderr, "a resource entry points outside the file\n");
            std::abort();
        }
        if (!entry.type.isOrdinal) continue;
        if (entry.type.ordinal == 5) {
            w32::DialogTemplate dialog;
            w32::ParseDialogTemplate(entry.data, entry.size, &dialog);
        } else if (entry.type.ordinal == 4) {
            HMENU menu = w32::LoadMenuTemplate(entry.data, entry.size);
            if (menu != nullptr) DestroyMenu(menu);
        }
    }
    return 0;
}
