#include <cstdlib>

#include "platform/Headless.h"
#include "platform/backend/Backend.h"

namespace plat {

Backend& CurrentBackend()
{
    // A program run by the tests can ask for the headless backend from its environment.
    static const bool fromEnvironment = [] {
        const char* value = std::getenv("QUILLMOOR_HEADLESS");
        return value && *value && *value != '0';
    }();
    if (headless::IsEnabled() || fromEnvironment)
        return HeadlessBackendInstance();
    return SdlBackendInstance();
}

}  // namespace plat
