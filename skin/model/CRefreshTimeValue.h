#pragma once

#include "system/IRefreshTime.h"

namespace Orvik::AppEngine
{
// The refresh time of an object (not owned) as a value with a constant
// getter, for the refresh-time companion's value wrapper.
class CRefreshTimeValue
{
public:
    explicit CRefreshTimeValue(Core::IRefreshTime& object) : m_object(object) {}

    int Get() const { return m_object.GetRefreshTime(); }
    void Set(int milliseconds) { m_object.SetRefreshTime(milliseconds); }

private:
    Core::IRefreshTime& m_object;
};
} // namespace Orvik::AppEngine
