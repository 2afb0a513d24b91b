/*
 * Measures text on a given surface or on one shared by the process, and computes the size of a
 * padded, rotated box around the result. The shared surface and its bitmap are made on first use
 * and guarded by one lock, which measuring takes by itself when it gets no surface.
 */
#include "graphics/TextMeasuring.h"

#include "foundation/core/CScopedLock.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"

#include <cmath>
#include <memory>

namespace Orvik::Graphics
{
namespace
{
// The surface is declared after its bitmap, so it goes first.
struct MeasuringObject
{
    CDIBBitmap bitmap{Core::C2DSize(2, 2), 32};
    std::unique_ptr<IDrawSurface> surface;
};

MeasuringObject& GetMeasuringObject()
{
    static MeasuringObject object;
    return object;
}

int RoundHalfAway(double value)
{
    return static_cast<int>(std::round(value));
}
} // namespace

System::CCriticalSection& GetTextMeasuringLock()
{
    static System::CCriticalSection lock;
    return lock;
}

IDrawSurface* GetTextMeasuringSurface()
{
    MeasuringObject& object = GetMeasuringObject();
    if (object.surface == nullptr || object.surface->GetInterface(kDeviceContextId) == nullptr)
    {
        // The old surface goes before the new one is made, so the bitmap never has two at once.
        object.surface.reset();
        object.surface.reset(object.bitmap.CreateDrawSurface());
    }
    return object.surface.get();
}

Geometry::Rectangle<double> MeasureText(const char* text, IFont* font, IDrawSurface* surface, double scale)
{
    // Stays empty when the caller brings a surface; otherwise it holds the lock until the return,
    // after the state has been restored.
    std::unique_ptr<Core::CScopedLock> lock;
    if (surface == nullptr)
    {
        lock = std::make_unique<Core::CScopedLock>(GetTextMeasuringLock());
        surface = GetTextMeasuringSurface();
        if (surface == nullptr)
        {
            return {};
        }
    }
    surface->SaveState();
    surface->GetTransform().Scale(scale, scale);
    if (font != nullptr)
    {
        surface->GetFont().SetFont(font);
    }
    const Geometry::Rectangle<double> box = surface->GetFont().GetTextExtents(text, kTextAsTypographicLine);
    surface->RestoreState();
    return box;
}

Core::C2DSize ComputeTextBoxSize(const Geometry::Rectangle<double>& extents,
                                 const CTextLayoutOptions& options)
{
    const int width = RoundHalfAway(extents.width + 3);
    const int height = RoundHalfAway(extents.height + 3);
    if (options.angle == 0)
    {
        return {width, height};
    }
    const float radians = static_cast<float>(options.angle) * 0.017453292f;
    const float c = std::fabs(std::cos(radians));
    const float s = std::fabs(std::sin(radians));
    // The absolute values give the same box in every quadrant. At 90 degrees a box of 100 x 20
    // becomes 20 x 100.
    return {static_cast<int>(c * width + s * height + 0.5f), static_cast<int>(c * height + s * width + 0.5f)};
}
} // namespace Orvik::Graphics
