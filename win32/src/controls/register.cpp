/*
 * Registers the window classes of the built-in controls, one after another.
 */
#include "controls/controls.h"

namespace w32 {

void RegisterControlClasses() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
}

}  // namespace w32
