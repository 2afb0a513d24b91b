#pragma once

#include "datamodel/core/ICapture.h"
#include "foundation/core/CEventProvider.h"

namespace Orvik::Core
{
// A gesture bracket of its own, for objects that have no value to capture
// (a 3D view's mouse gestures, an open menu): begin and end fire once each.
class CCapture : public virtual ICapture
{
public:
    IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return m_captured; }
    void BeginCapture() override;
    void EndCapture() override;

private:
    CEventProvider m_begin;
    CEventProvider m_end;
    bool m_captured = false;
};
} // namespace Orvik::Core
