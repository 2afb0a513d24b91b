#include "windowing/core/Handles.h"

#include <atomic>
#include <dlfcn.h>

namespace wl::detail
{
std::uint64_t NewHandleId()
{
    // Ids start above the integer atoms and the special handle values.
    static std::atomic<std::uint64_t> next{0x10000};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace wl::detail

namespace wl
{
HINSTANCE ModuleInstanceOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0)
    {
        return nullptr;
    }
    return static_cast<HINSTANCE>(info.dli_fbase);
}
} // namespace wl
