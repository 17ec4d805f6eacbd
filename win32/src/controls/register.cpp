#include "controls/controls.h"

namespace w32 {

void RegisterControlClasses() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterDocumentViewer();
}

}  // namespace w32
