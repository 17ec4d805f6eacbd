// The layer's own window classes (the dialog class and the controls),
// registered once on first use and kept by ResetLayer, which returns
// everything else to the start so that a test can run WinMain again.
#include <w32_layer.h>

#include "core/input.h"
#include "core/menubar.h"
#include "core/message.h"
#include "core/window.h"
#include "display/backend.h"
#include "menu/menu.h"

namespace w32 {

void RegisterDialogClass();     // dialog
void RegisterControlClasses();  // controls
void ResetGdiObjects();         // gdi

void RegisterSystemClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterDialogClass();
    RegisterControlClasses();
}

void ResetLayer() {
    ClearIdleFeeder();
    DestroyAllWindows();
    ResetMenuBar();
    ResetMessages();
    ResetInput();
    ResetClasses();
    ResetMenus();
    ResetGdiObjects();
    SetLastError(0);
}

}  // namespace w32
