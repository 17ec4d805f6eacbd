// Program names of Windows command lines and what starts in their place.
#include "kernel/process.h"

namespace w32 {

std::string MapProgramName(const std::string &name) { return name; }

}  // namespace w32
