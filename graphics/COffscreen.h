#pragma once

#include "graphics/CSharedHandle.h"
#include "graphics/IOffscreen.h"

namespace Orvik::Graphics
{
class COffscreen : public IOffscreen
{
public:
    COffscreen() = default;
    ~COffscreen() override;
    COffscreen(const COffscreen&) = delete;
    COffscreen& operator=(const COffscreen&) = delete;

    wl::HBITMAP GetHandle() const override;
    wl::HBITMAP GetHandle() override;
    Core::C2DSize GetSize() const override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) const override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) override;
    // Replaces the bitmap (owned).
    void Attach(wl::HBITMAP bitmap);

private:
    CSharedHandle* m_holder = nullptr;
};

// A device-dependent bitmap compatible with the reference's device context
// (the screen's without one); none for a zero width or height.
class CDDBOffscreen : public COffscreen
{
public:
    CDDBOffscreen(const Core::C2DSize& size, const Runtime::IDynamicObject* reference);
};
} // namespace Orvik::Graphics
