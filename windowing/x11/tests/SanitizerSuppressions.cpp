#include "windowing/x11/tests/SanitizerSuppressions.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

// Mesa's software rasteriser shares memory between its own threads in ways
// ThreadSanitizer cannot follow; so does Pango, which matches fonts through
// fontconfig on a thread of its own and hands the result over through GLib.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:_dri.so\nrace:libpangoft2-1.0.so\nrace:libfontconfig.so\n";
}

namespace wl::testing
{
void PinGlDrivers()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data)
        {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
            {
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
    {
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}
} // namespace wl::testing
