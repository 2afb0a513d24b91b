#pragma once

#include "foundation/core/CColor.h"

namespace Orvik::DataModel::GUIWidgets
{
// A colour as three doubles from 0 to 1.
struct CRGBDoubles
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// A gradient between a low and a high colour interpolated in hue,
// saturation and value, so that two saturated ends pass through the hues
// between them at full brightness. Hue runs from 0 to 6 (0 red, 2 green,
// 4 blue) without wrapping around; value from 0 to 255. Black to white
// until its ends are set.
class CHSVColorGradient
{
public:
    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);

    // The colour at x; x is limited to [0, 1] and NaN counts as 0. Bytes
    // take the integer part of each channel.
    void GetColorBytes(double x, Core::CColor& color) const;
    void GetColorDoubles(double x, CRGBDoubles& color) const;

private:
    struct CHSV
    {
        double hue = 0.0;
        double saturation = 0.0;
        double value = 0.0;
    };

    static CHSV ToHSV(const Core::CColor& color);
    CHSV At(double x) const;
    // value in the unit of the result: 0..255 or 0..1.
    static CRGBDoubles ToRGB(double hue, double saturation, double value);

    CHSV m_low;
    CHSV m_high{0.0, 0.0, 255.0};
};
} // namespace Orvik::DataModel::GUIWidgets
