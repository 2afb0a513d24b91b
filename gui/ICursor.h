#pragma once

#include "windowing/core/Types.h"

namespace Orvik::GUI
{
// A mouse cursor whose native handle is shared with its clones.
class ICursor
{
public:
    virtual wl::HCURSOR GetHandle() = 0;
    virtual wl::HCURSOR GetHandle() const = 0;
    // A new cursor object sharing the handle, owned by the caller.
    virtual ICursor* Clone() = 0;
    virtual ICursor* Clone() const = 0;
    virtual ~ICursor() = default;
};
} // namespace Orvik::GUI
