// Arbitrary bytes as a typed server name: one engine's target, or the
// failure that names the accepted forms.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "front/server_name.h"

namespace {

// Each input goes to ClaimServerName, which must either yield an engine with a target, checked by
// its kind, or throw a korvo::Failure whose text is AcceptedForms. An exception of another type
// escapes and stops the fuzzer, as Require's abort does.
void Require(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "server name property broken: %s\n", what);
    std::abort();
}

void CheckNetwork(const korvo::NetworkTarget &target) {
    Require(!target.uri.empty() || !target.hosts.empty(), "a network name without host or URI");
    for (const korvo::NetworkHost &host : target.hosts) {
        Require(!host.host.empty(), "an empty host in a host list");
        Require(host.port.empty() || korvo::IsPortNumber(host.port), "a port that is not a port number");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name(reinterpret_cast<const char *>(data), size);
    // The result is ignored: this call only runs the port check on raw bytes, embedded zeros
    // included.
    korvo::IsPortNumber(name);
    try {
        korvo::ClaimedName claimed = korvo::ClaimServerName(name);
        Require(claimed.engine != nullptr, "a claimed name without its engine");
        // A target that is not SQLite must be a NetworkTarget; otherwise std::get throws
        // std::bad_variant_access, which the handler below is not written for.
        if (auto *sqlite = std::get_if<korvo::SqliteTarget>(&claimed.target))
            Require(!sqlite->directory.empty(), "a SQLite name without a directory");
        else
            CheckNetwork(std::get<korvo::NetworkTarget>(claimed.target));
    } catch (const korvo::Failure &failure) {
        Require(failure.text == korvo::AcceptedForms(), "a failure that does not name the forms");
    }
    return 0;
}
