/*
 * Shares native fonts through a locked map from description values to counted holders. Acquire
 * adds a reference to an existing holder or makes the font; Release has to be given an equal
 * description, since the key and not the handle finds the entry. Changing a description between
 * the two calls would therefore miss it.
 */
#include "graphics/CFontManager.h"

#include "foundation/core/CScopedLock.h"
#include "graphics/CFont.h"
#include "windowing/gdi/GdiObjects.h"

#include <cstdint>

namespace Orvik::Graphics
{
CFontManager::~CFontManager()
{
    for (auto& entry : m_fonts)
    {
        entry.second->Release();
    }
}

CFontManager& CFontManager::Instance()
{
    static CFontManager manager;
    return manager;
}

CFontManager& GetFontManager()
{
    return CFontManager::Instance();
}

std::size_t CFontManager::KeyHash::operator()(const Key& key) const
{
    // FNV-1a over the face name only. Fonts that differ just in size or style share a hash value
    // and are told apart by Key's equality.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : key.faceName)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return static_cast<std::size_t>(hash);
}

CFontManager::Key CFontManager::KeyOf(const IFontDescription& d)
{
    return {d.GetFaceName(), d.GetSize(),  d.GetSizeUnit(), d.GetWeight(),
            d.GetQuality(),  d.IsItalic(), d.IsUnderline(), d.IsStrikeOut()};
}

wl::HFONT CFontManager::Acquire(const IFontDescription& description)
{
    Core::CScopedLock lock(m_lock);
    Key key = KeyOf(description);
    const auto found = m_fonts.find(key);
    if (found != m_fonts.end())
    {
        found->second->AddRef();
        return reinterpret_cast<wl::HFONT>(found->second->GetHandle());
    }
    CFont font(description);
    // Detached so that the local font's destructor does not delete what the holder now owns.
    const wl::HFONT handle = font.DetachHandle();
    m_fonts.emplace(std::move(key), new CSharedHandle(wl::ToObject(handle), true));
    return handle;
}

void CFontManager::Release(const IFontDescription& description)
{
    Core::CScopedLock lock(m_lock);
    const auto found = m_fonts.find(KeyOf(description));
    if (found == m_fonts.end())
    {
        return;
    }
    CSharedHandle* const holder = found->second;
    // The last reference is going: the entry leaves the map first, so the map never keeps a
    // pointer to a holder that is gone. The lock keeps the count from changing through this
    // manager in between.
    if (holder->GetRefCount() == 1)
    {
        m_fonts.erase(found);
    }
    holder->Release();
}

std::size_t CFontManager::GetCount()
{
    Core::CScopedLock lock(m_lock);
    return m_fonts.size();
}
} // namespace Orvik::Graphics
