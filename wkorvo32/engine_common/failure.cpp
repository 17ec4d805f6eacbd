// How engines report a failure: the front catches it at the C boundary.
// Built into the library and into each engine module.
#include "engine_common/connection.h"

namespace korvo {

void Fail(std::string text) { throw Failure{std::move(text)}; }

void FailFinally(std::string text) {
    Failure failure{std::move(text)};
    failure.final = true;
    throw failure;
}

}  // namespace korvo
