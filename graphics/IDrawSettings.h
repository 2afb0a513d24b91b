#pragma once

namespace Orvik::Graphics
{
// Line and compositing settings of a draw surface (cairo's values).
class IDrawSettings
{
public:
    virtual void SetAntialias(int antialias) = 0;
    virtual void SetBlendMode(int mode) = 0;
    virtual void SetFillRule(int rule) = 0;
    virtual void SetTolerance(double tolerance) = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void SetLineCap(int cap) = 0;
    virtual void SetLineJoin(int join) = 0;
    // A count of 0 switches dashing off.
    virtual void SetDash(const double* dashes, int count, double offset) = 0;
    virtual ~IDrawSettings() = default;
};
} // namespace Orvik::Graphics
