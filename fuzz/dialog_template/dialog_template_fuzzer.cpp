// Arbitrary bytes as a dialog template: read within the data, or refused.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "res/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    w32::DialogTemplate dialog;
    if (!w32::ParseDialogTemplate(data, size, &dialog)) return 0;
    // A whole template holds at least its header of 18 bytes and 18 per item.
    if (size < 18 + 18 * dialog.items.size()) {
        std::fprintf(stderr, "%zu items read from %zu bytes\n", dialog.items.size(), size);
        std::abort();
    }
    return 0;
}
