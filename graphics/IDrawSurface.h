#pragma once

#include "foundation/runtime/IDynamicObject.h"
#include "graphics/IDrawClipping.h"
#include "graphics/IDrawFont.h"
#include "graphics/IDrawPath.h"
#include "graphics/IDrawPatternFactory.h"
#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSettings.h"
#include "graphics/IDrawTransform.h"

namespace Orvik::Graphics
{
// The drawing model every drawer draws through: user units, degrees,
// colour channels from 0 to 1. Stroking, filling and clipping keep the path.
class IDrawSurface : public virtual Runtime::IDynamicObject
{
public:
    virtual IDrawSettings& GetSettings() = 0;
    virtual IDrawPath& GetPath() = 0;
    virtual IDrawPatternSelect& GetSource() = 0;
    virtual IDrawPatternSelect& GetMask() = 0;
    virtual IDrawTransform& GetTransform() = 0;
    virtual IDrawClipping& GetClipping() = 0;
    virtual IDrawFont& GetFont() = 0;
    virtual IDrawPatternFactory& GetPatterns() = 0;
    virtual void Paint() = 0;
    virtual void PaintWithAlpha(double alpha) = 0;
    // Paints like Paint while no mask is set.
    virtual void PaintWithMask() = 0;
    virtual void StrokePath() = 0;
    virtual void FillPath() = 0;
    virtual void ClipWithPath() = 0;
    // Shows the UTF-8 text at the current point.
    virtual void WriteText(const char* text) = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void PushGroup() = 0;
    // The group as a new pattern (caller owns), null on error.
    virtual IDrawPattern* PopGroup() = 0;
    virtual void ShowPage() = 0;
    virtual void Flush() = 0;
    virtual void MarkDirty() = 0;
    virtual void GetDeviceScale(double& sx, double& sy) = 0;
    virtual void SnapToDevicePixel(double& x, double& y) = 0;
};
} // namespace Orvik::Graphics
