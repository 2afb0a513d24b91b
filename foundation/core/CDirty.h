#pragma once

#include "foundation/core/IDirty.h"

namespace Orvik::Core
{
// A change flag, clean unless built dirty; copying copies the flag.
class CDirty : public IDirty
{
public:
    explicit CDirty(bool dirty = false) : m_dirty(dirty) {}
    // Takes the state of any other flag.
    explicit CDirty(const IDirty& other) : m_dirty(other.IsDirty()) {}
    CDirty(const CDirty&) = default;
    CDirty& operator=(const CDirty&) = default;

    bool IsDirty() const override { return m_dirty; }
    void ClearDirty() override { m_dirty = false; }
    void SetDirty() override { m_dirty = true; }

private:
    bool m_dirty;
};
} // namespace Orvik::Core
