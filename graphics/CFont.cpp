/*
 * Keeps a native font in step with a description. Each description change only sets m_outOfDate
 * through the listener; the next GetHandle deletes the old font and makes the new one, so several
 * changes in a row cost one creation. Handles from GetHandle stay owned here and end at that
 * point, while DetachHandle gives ownership away.
 */
#include "graphics/CFont.h"

#include "graphics/NativeFonts.h"
#include "windowing/gdi/GdiObjects.h"

namespace Orvik::Graphics
{
namespace
{
void DeleteFont(wl::HFONT font)
{
    if (font != nullptr)
    {
        wl::DeleteObject(wl::ToObject(font));
    }
}
} // namespace

CFont::CFont(const IFont& other) : m_description(other.GetDescription())
{
    Connect();
}

CFont::CFont(const IFontDescription& description) : m_description(description)
{
    Connect();
}

CFont::CFont(wl::HFONT font)
{
    Connect();
    SetHandle(font);
}

CFont::~CFont()
{
    m_description.GetChangeEvent().RemoveAllOf(&m_listener);
    DeleteFont(m_font);
}

void CFont::Connect()
{
    m_description.GetChangeEvent().Connect(&m_listener);
}

double CFont::GetCharacterHeight(wl::HDC dc)
{
    return GetNativeFontEmHeight(GetHandle(), dc);
}

IFont* CFont::Clone() const
{
    return new CFont(m_description);
}

wl::HFONT CFont::GetHandle() const
{
    if (m_outOfDate)
    {
        DeleteFont(m_font);
        m_font = CreateNativeFont(m_description);
        // Cleared even when creation gave null, so a failure is not retried until the description
        // changes.
        m_outOfDate = false;
    }
    return m_font;
}

wl::HFONT CFont::GetHandle()
{
    return static_cast<const CFont*>(this)->GetHandle();
}

void CFont::CopyFrom(const IFont& other)
{
    m_description.CopyFrom(other.GetDescription());
}

void CFont::SetHandle(wl::HFONT font)
{
    DeleteFont(m_font);
    m_font = font;
    if (font != nullptr)
    {
        DescribeNativeFont(font, m_description);
    }
    else
    {
        m_description.Reset();
    }
    // Must come last: filling in the description fires the change event, which would mark the
    // adopted font out of date.
    m_outOfDate = false;
}

wl::HFONT CFont::DetachHandle()
{
    const wl::HFONT font = GetHandle();
    // The flag stays clear, so GetHandle answers null until the description changes.
    m_font = nullptr;
    m_outOfDate = false;
    return font;
}
} // namespace Orvik::Graphics
