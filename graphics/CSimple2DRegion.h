/*
 * Declares a region class that owns one GDI handle and implements ISimple2DRegion on it.
 */
#pragma once

#include "graphics/ISimple2DRegion.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
// A region over a GDI region.
class CSimple2DRegion : public ISimple2DRegion
{
public:
    explicit CSimple2DRegion(const Core::C2DRectangle& rect);
    ~CSimple2DRegion() override;
    // Copying is off because both copies would delete the same handle; Clone makes a separate
    // region.
    CSimple2DRegion(const CSimple2DRegion&) = delete;
    CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;

    Core::C2DRectangle GetBoundingBox() const override;
    bool IsEmpty() const override;
    ISimple2DRegion* Clone() const override;
    void IntersectWithRectangle(const Core::C2DRectangle& rect) override;
    void Offset(const Core::C2DPoint& offset) override;
    Core::C2DRectangle GetIntersectionBox(const Core::C2DRectangle& rect) const override;

private:
    // Takes over the handle, which the destructor deletes; used by Clone.
    explicit CSimple2DRegion(wl::HRGN region) : m_region(region) {}

    wl::HRGN m_region;
};
} // namespace Orvik::Graphics
