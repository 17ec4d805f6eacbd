// The layer's control classes, registered as system classes.
#pragma once

namespace w32 {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
// The read-only viewer WinExec's accessories fall back on (document_viewer.cpp).
void RegisterDocumentViewer();

// All of the above.
void RegisterControlClasses();

}  // namespace w32
