#pragma once

#include "gui/platform/core/Types.h"

#include <cstdint>
#include <vector>

namespace wl
{
// A change of a foreign window that the layer applies at the next pump.
struct ForeignEvent
{
    enum class Type
    {
        Moved,
        Destroyed
    };
    Type type = Type::Moved;
    std::uint64_t nativeId = 0;
    // Moved: the new rectangle in screen coordinates.
    RECT rect;
};

struct MonitorInfo
{
    RECT rect;
    RECT work;
    UINT dpi = 96;
    bool primary = false;
};

// What the layer needs from the display system: the clock its due times and
// time-outs are measured on, the screen, the pointer.
class Backend
{
public:
    virtual ~Backend() = default;

    // Milliseconds on the layer clock.
    virtual std::uint64_t Now() = 0;
    // Whether waits may sleep until a deadline on the clock. A virtual clock
    // only moves when told to, so a wait never sleeps towards a deadline.
    virtual bool CanSleepUntil() = 0;
    virtual std::vector<MonitorInfo> GetMonitors() = 0;
    virtual UINT GetSystemDpi() = 0;
    // The pointer in screen coordinates.
    virtual POINT QueryPointer() = 0;
    // The screen rectangle of another program's window; false when there is
    // no such window.
    virtual bool WrapForeign(std::uint64_t nativeId, RECT& rect) = 0;
    // Takes the foreign-window changes that happened since the last call.
    virtual void PollForeignEvents(std::vector<ForeignEvent>& events) = 0;
    // Called by the last ReleaseLayer on the releasing thread: closes
    // connections and returns the back-end to its first state.
    virtual void Shutdown() = 0;
};

// Back-ends call this when their clock jumps, so that every waiting thread
// checks its deadlines again.
void NotifyClockChanged();
} // namespace wl
