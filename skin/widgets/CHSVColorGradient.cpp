/*
 * Converts both end colours to hue, saturation and value when they are set, mixes the three
 * linearly at x, and converts the mix back to red, green and blue for each query. The two getters
 * share this path and differ only in the scale of value they pass to ToRGB.
 */
#include "skin/widgets/CHSVColorGradient.h"

#include <algorithm>
#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
void CHSVColorGradient::SetLowColor(const Core::CColor& color)
{
    m_low = ToHSV(color);
}

void CHSVColorGradient::SetHighColor(const Core::CColor& color)
{
    m_high = ToHSV(color);
}

void CHSVColorGradient::GetColorBytes(double x, Core::CColor& color) const
{
    const CHSV hsv = At(x);
    const CRGBDoubles rgb = ToRGB(hsv.hue, hsv.saturation, hsv.value);
    // The cast cuts the fraction off: 127.5 becomes 127.
    color.red = static_cast<unsigned char>(rgb.red);
    color.green = static_cast<unsigned char>(rgb.green);
    color.blue = static_cast<unsigned char>(rgb.blue);
}

void CHSVColorGradient::GetColorDoubles(double x, CRGBDoubles& color) const
{
    const CHSV hsv = At(x);
    // Dividing value alone is enough, since ToRGB scales every channel by it.
    color = ToRGB(hsv.hue, hsv.saturation, hsv.value / 255.0);
}

CHSVColorGradient::CHSV CHSVColorGradient::ToHSV(const Core::CColor& color)
{
    const int r = color.red;
    const int g = color.green;
    const int b = color.blue;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    CHSV hsv;
    // Black keeps zeros throughout, which also avoids dividing by max.
    if (max == 0)
    {
        return hsv;
    }
    hsv.value = max;
    hsv.saturation = static_cast<double>(max - min) / max;
    const double d = max - min;
    // A grey has no hue of its own: it takes red's, so that its gradients
    // stay within the colour circle.
    if (d == 0.0)
    {
        return hsv;
    }
    if (max == r)
    {
        // Orange (255, 128, 0) gives 128 / 255, a hue of about 0.5.
        hsv.hue = (g - b) / d;
    }
    else if (max == g)
    {
        hsv.hue = (b - r) / d + 2.0;
    }
    else
    {
        hsv.hue = (r - g) / d + 4.0;
    }
    // Only the red branch can go below zero: magenta (255, 0, 255) gives -1, which becomes 5.
    if (hsv.hue < 0.0)
    {
        hsv.hue += 6.0;
    }
    return hsv;
}

CHSVColorGradient::CHSV CHSVColorGradient::At(double x) const
{
    // Limiting x keeps the hue on the circle's six sectors.
    const double t = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
    // Hue moves straight from low to high, so red (0) to blue (4) passes green (2) halfway.
    return {m_low.hue + (m_high.hue - m_low.hue) * t,
            m_low.saturation + (m_high.saturation - m_low.saturation) * t,
            m_low.value + (m_high.value - m_low.value) * t};
}

CRGBDoubles CHSVColorGradient::ToRGB(double hue, double saturation, double value)
{
    if (saturation == 0.0)
    {
        return {value, value, value};
    }
    // The smallest channel is m and d the span above it; the largest channel equals value. Hue 0.5
    // at full saturation and value 255 gives (255, 127.5, 0).
    const double m = (1.0 - saturation) * value;
    const double d = value - m;
    const double f = hue;
    switch (std::clamp(static_cast<int>(hue), 0, 5))
    {
    case 0:
        return {value, m + d * f, m};
    case 1:
        return {m + d * (2.0 - f), value, m};
    case 2:
        return {m, value, m + d * (f - 2.0)};
    case 3:
        return {m, m + d * (4.0 - f), value};
    case 4:
        return {m + d * (f - 4.0), m, value};
    default:
        return {value, m, m + d * (6.0 - f)};
    }
}
} // namespace Orvik::DataModel::GUIWidgets
