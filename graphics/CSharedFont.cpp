/*
 * Borrows a native font from the manager on demand. The description's change event marks the font
 * out of date through the listener; the next GetHandle then gives the old font back and acquires
 * one for the new description. The destructor gives back whatever is still held.
 */
#include "graphics/CSharedFont.h"

#include "graphics/CFontManager.h"
#include "graphics/NativeFonts.h"

namespace Orvik::Graphics
{
CSharedFont::CSharedFont(CFontManager& manager) : m_manager(&manager)
{
    m_description.GetChangeEvent().Connect(&m_listener);
}

CSharedFont::CSharedFont(CFontManager& manager, const IFontDescription& description)
    : m_description(description), m_manager(&manager)
{
    m_description.GetChangeEvent().Connect(&m_listener);
}

CSharedFont::CSharedFont(const CSharedFont& other)
    : m_description(other.m_description), m_manager(other.m_manager)
{
    // The copy connects its own listener and starts without a native font, acquiring one at its
    // first GetHandle.
    m_description.GetChangeEvent().Connect(&m_listener);
}

CSharedFont::~CSharedFont()
{
    ReleaseHandle();
    // The listener is declared after the description and so is destroyed first; the event must not
    // keep a pointer to it.
    m_description.GetChangeEvent().RemoveAllOf(&m_listener);
}

void CSharedFont::ReleaseHandle() const
{
    if (m_acquiredWith != nullptr)
    {
        m_manager->Release(*m_acquiredWith);
        m_acquiredWith.reset();
        m_font = nullptr;
    }
}

double CSharedFont::GetCharacterHeight(wl::HDC dc)
{
    return GetNativeFontEmHeight(GetHandle(), dc);
}

IFont* CSharedFont::Clone() const
{
    return new CSharedFont(*m_manager, m_description);
}

wl::HFONT CSharedFont::GetHandle() const
{
    if (!m_outOfDate)
    {
        return m_font;
    }
    // Must come before Acquire: ReleaseHandle clears m_font and would otherwise drop the new font.
    ReleaseHandle();
    m_font = m_manager->Acquire(m_description);
    m_acquiredWith = std::make_unique<CFontDescription>(m_description);
    m_outOfDate = false;
    return m_font;
}

wl::HFONT CSharedFont::GetHandle()
{
    return static_cast<const CSharedFont*>(this)->GetHandle();
}

void CSharedFont::CopyFrom(const IFont& other)
{
    m_description.CopyFrom(other.GetDescription());
}

void CSharedFont::CopyFrom(const IFontDescription& description)
{
    m_description.CopyFrom(description);
}
} // namespace Orvik::Graphics
