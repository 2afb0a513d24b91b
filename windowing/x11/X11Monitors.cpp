/*
 * Keeps the monitor list and the system DPI in one process-wide cache under a mutex. A connection
 * fills it through UpdateScreenCache with its own DPI; a reader that finds it unfilled has
 * EnsureCache open a short-lived connection first. The DPI comes from the Xft.dpi line of the root
 * window's resource property, and the monitors come from RandR, or from the size of the whole
 * screen when RandR gives none.
 */
#include "windowing/x11/X11Monitors.h"

#include "windowing/x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <charconv>
#include <cmath>
#include <mutex>

namespace wl::x11
{
namespace
{
constexpr UINT kDefaultDpi = 96;
// The RESOURCE_MANAGER text read at most.
constexpr long kMaxResourceLongs = 64 * 1024;

struct ScreenCache
{
    std::mutex mutex;
    // False until the first Store and again after ResetScreenCache; the next reader then queries
    // the display.
    bool valid = false;
    std::vector<MonitorInfo> monitors;
    UINT dpi = kDefaultDpi;
};

ScreenCache& Cache()
{
    // Never deleted, so threads still running at process exit can lock its mutex.
    static ScreenCache* const cache = new ScreenCache;
    return *cache;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<MonitorInfo> QueryMonitors(Display* display, unsigned long rootWindow, UINT dpi)
{
    std::vector<MonitorInfo> monitors;
    int count = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase))
    {
        if (XRRMonitorInfo* const found = XRRGetMonitors(display, rootWindow, True, &count))
        {
            for (int i = 0; i < count; ++i)
            {
                MonitorInfo monitor;
                monitor.rect =
                    RECT{found[i].x, found[i].y, found[i].x + found[i].width, found[i].y + found[i].height};
                // The work area is the whole monitor; panels and docks are not subtracted.
                monitor.work = monitor.rect;
                monitor.dpi = dpi;
                monitor.primary = found[i].primary != 0;
                monitors.push_back(monitor);
            }
            XRRFreeMonitors(found);
        }
    }
    // Keeps the list from being empty, which front() below relies on.
    if (monitors.empty())
    {
        const int screen = DefaultScreen(display);
        MonitorInfo monitor;
        monitor.rect = RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        monitor.work = monitor.rect;
        monitor.dpi = dpi;
        monitors.push_back(monitor);
    }
    bool primary = false;
    for (const MonitorInfo& monitor : monitors)
    {
        primary = primary || monitor.primary;
    }
    // When no monitor is marked, the first becomes the primary, so callers find at least one.
    if (!primary)
    {
        monitors.front().primary = true;
    }
    return monitors;
}

void Store(std::vector<MonitorInfo> monitors, UINT dpi)
{
    ScreenCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.monitors = std::move(monitors);
    cache.dpi = dpi;
    cache.valid = true;
}

// Fills the cache through a connection of its own when no connection did.
void EnsureCache()
{
    {
        // The lock ends with this block, since Store takes the same mutex, which one thread cannot
        // lock twice.
        ScreenCache& cache = Cache();
        std::lock_guard lock(cache.mutex);
        if (cache.valid)
        {
            return;
        }
    }
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        // With no display the readers get a single 1920 by 1080 monitor. The cache then counts as
        // filled, so no further attempt is made until it is reset or a connection updates it.
        MonitorInfo monitor;
        monitor.rect = RECT{0, 0, 1920, 1080};
        monitor.work = monitor.rect;
        monitor.primary = true;
        Store({monitor}, kDefaultDpi);
        return;
    }
    const unsigned long root = DefaultRootWindow(display);
    const UINT dpi = ReadSystemDpi(display, root, XInternAtom(display, "RESOURCE_MANAGER", False));
    Store(QueryMonitors(display, root, dpi), dpi);
    XCloseDisplay(display);
}
} // namespace

// Goes through all lines, so the last valid Xft.dpi wins and a bad one leaves the value found
// before it. A value of 143.5 gives 144, while 96dpi fails for its trailing letters and 30 for
// lying outside 48 to 960.
UINT ParseXftDpi(std::string_view resources)
{
    UINT dpi = kDefaultDpi;
    while (!resources.empty())
    {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi")
        {
            continue;
        }
        const std::string_view value = Trim(line.substr(colon + 1));
        double parsed = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        if (error == std::errc() && rest == value.data() + value.size() && parsed >= 48 && parsed <= 960)
        {
            dpi = static_cast<UINT>(std::lround(parsed));
        }
    }
    return dpi;
}

// The length limit counts units of 4 bytes, so at most 256 KiB are read. A missing property, or
// one that is not of type STRING, leaves the default of 96.
UINT ReadSystemDpi(Display* display, unsigned long rootWindow, unsigned long resourceManager)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    UINT dpi = kDefaultDpi;
    if (XGetWindowProperty(display, rootWindow, resourceManager, 0, kMaxResourceLongs, False, XA_STRING,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
    {
        // The view points into data, so parsing has to finish before XFree.
        dpi = ParseXftDpi(std::string_view(reinterpret_cast<const char*>(data), count));
    }
    if (data != nullptr)
    {
        XFree(data);
    }
    return dpi;
}

void UpdateScreenCache(X11Connection& connection)
{
    Store(QueryMonitors(connection.display, connection.rootWindow, connection.systemDpi),
          connection.systemDpi);
}

std::vector<MonitorInfo> CachedMonitors()
{
    EnsureCache();
    ScreenCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // Returns a copy made under the lock, so the caller can go on using it while another thread
    // stores a new list.
    return cache.monitors;
}

UINT CachedSystemDpi()
{
    EnsureCache();
    ScreenCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.dpi;
}

void ResetScreenCache()
{
    ScreenCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.valid = false;
    cache.monitors.clear();
    cache.dpi = kDefaultDpi;
}
} // namespace wl::x11
