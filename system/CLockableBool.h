#pragma once

#include "system/CCriticalSection.h"

namespace Orvik::System
{
// A recursive lock together with one boolean that its users read and write
// while they hold the lock. The value is true at construction.
class CLockableBool : public CCriticalSection
{
public:
    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

private:
    bool m_value = true;
};
} // namespace Orvik::System
