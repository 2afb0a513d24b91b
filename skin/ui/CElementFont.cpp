/*
 * Implements copying and access for a font holder that owns its description through a unique_ptr
 * and therefore clones it by hand.
 */
#include "skin/ui/CElementFont.h"

#include "graphics/CFontDescription.h"
#include "graphics/DefaultFont.h"

namespace Orvik::AppEngine
{
CElementFont::CElementFont()
    : m_description(std::make_unique<Graphics::CFontDescription>(Graphics::GetDefaultFontDescription()))
{
    m_description->SetWeight(400);
}

CElementFont::CElementFont(const CElementFont& other)
    : m_description(std::make_unique<Graphics::CFontDescription>(*other.m_description)),
      m_sizeMode(other.m_sizeMode)
{
}

CElementFont& CElementFont::operator=(const CElementFont& other)
{
    if (this != &other)
    {
        // The new description is built before the old one is released, so an exception here leaves
        // this font unchanged.
        m_description = std::make_unique<Graphics::CFontDescription>(*other.m_description);
        m_sizeMode = other.m_sizeMode;
    }
    return *this;
}

// Defined here because unique_ptr needs the complete CFontDescription to delete it.
CElementFont::~CElementFont() = default;

Graphics::IFontDescription& CElementFont::GetDescription()
{
    return *m_description;
}

const Graphics::IFontDescription& CElementFont::GetDescription() const
{
    return *m_description;
}
} // namespace Orvik::AppEngine
