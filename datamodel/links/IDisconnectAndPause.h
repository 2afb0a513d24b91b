#pragma once

#include "foundation/core/IDisconnect.h"

namespace Orvik::DataModel
{
// Something tied to other objects that can be cut off from them, or paused:
// while paused it ignores them; resuming re-synchronises it.
class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    virtual void SetPaused(bool paused) = 0;
};
} // namespace Orvik::DataModel
