/*
 * Function-local statics give the process one loader lock and one shell identifier, created on
 * first use.
 */
#include "hosting/vst2/VSTLoaderLock.h"

namespace Orvik::Audio::VSTHost
{
System::CCriticalSection& GetVSTLoaderLock()
{
    static System::CCriticalSection lock;
    return lock;
}

std::atomic<std::int32_t>& GetRequestedShellID()
{
    static std::atomic<std::int32_t> id{0};
    return id;
}
} // namespace Orvik::Audio::VSTHost
