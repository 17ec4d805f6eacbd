// The layer's control classes, registered as system classes.
#pragma once

namespace w32 {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();

// All of the above.
void RegisterControlClasses();

}  // namespace w32
