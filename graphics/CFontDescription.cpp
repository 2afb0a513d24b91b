/*
 * Holds the font attributes and tells listeners when they change. Setters compare first and notify
 * only on a real difference, after the new value is stored, so a listener reads the new state and
 * a repeated set costs nothing.
 */
#include "graphics/CFontDescription.h"

#include <cstring>

namespace Orvik::Graphics
{
// The change event is deliberately left out of the list: listeners of the original are not told of
// changes to the copy.
CFontDescription::CFontDescription(const CFontDescription& other)
    : m_faceName(other.m_faceName), m_size(other.m_size), m_quality(other.m_quality),
      m_weight(other.m_weight), m_italic(other.m_italic), m_underline(other.m_underline),
      m_strikeOut(other.m_strikeOut), m_sizeUnit(other.m_sizeUnit)
{
}

CFontDescription::CFontDescription(const IFontDescription& other)
{
    CopyFrom(other);
}

template <class T> void CFontDescription::Store(T& field, const T& value)
{
    if (field != value)
    {
        field = value;
        m_changed.Notify();
    }
}

void CFontDescription::SetFaceName(const char* name)
{
    // A null name is stored as the empty name.
    Store(m_faceName, std::string(name != nullptr ? name : ""));
}

void CFontDescription::SetSize(int size, int unit)
{
    // Size and unit change together with one notification; two separate stores could show a
    // listener the new size in the old unit.
    if (m_size != size || m_sizeUnit != unit)
    {
        m_size = size;
        m_sizeUnit = unit;
        m_changed.Notify();
    }
}

void CFontDescription::SetQuality(int quality)
{
    Store(m_quality, quality);
}

void CFontDescription::SetWeight(int weight)
{
    Store(m_weight, weight);
}

void CFontDescription::SetItalic(bool italic)
{
    Store(m_italic, italic);
}

void CFontDescription::SetUnderline(bool underline)
{
    Store(m_underline, underline);
}

void CFontDescription::SetStrikeOut(bool strikeOut)
{
    Store(m_strikeOut, strikeOut);
}

void CFontDescription::CopyFrom(const IFontDescription& other)
{
    // Also covers copying from itself, where nothing may be reassigned or announced.
    if (IsSame(other))
    {
        return;
    }
    m_faceName = other.GetFaceName();
    m_size = other.GetSize();
    m_sizeUnit = other.GetSizeUnit();
    m_quality = other.GetQuality();
    m_weight = other.GetWeight();
    m_italic = other.IsItalic();
    m_underline = other.IsUnderline();
    m_strikeOut = other.IsStrikeOut();
    m_changed.Notify();
}

void CFontDescription::Reset()
{
    // Compares with a default-constructed description (size 0 in unit 1, weight 400, quality 1, no
    // styles), so a reset of an already default one fires nothing.
    CopyFrom(CFontDescription());
}

bool CFontDescription::IsSame(const IFontDescription& other) const
{
    // Compares the names by content, and case counts.
    return std::strcmp(m_faceName.c_str(), other.GetFaceName()) == 0 && m_size == other.GetSize() &&
           m_sizeUnit == other.GetSizeUnit() && m_weight == other.GetWeight() &&
           m_quality == other.GetQuality() && m_italic == other.IsItalic() &&
           m_underline == other.IsUnderline() && m_strikeOut == other.IsStrikeOut();
}
} // namespace Orvik::Graphics
