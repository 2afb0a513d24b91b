#pragma once

#include "foundation/core/TCommand.h"
#include "graphics/CFontDescription.h"
#include "graphics/IFont.h"

namespace Orvik::Graphics
{
// A font that owns its native font, made from the description on demand.
class CFont : public IFont
{
public:
    explicit CFont(const IFont& other);
    explicit CFont(const IFontDescription& description);
    // Adopts the native font; the description is read back from it.
    explicit CFont(wl::HFONT font);
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    const IFontDescription& GetDescription() const override { return m_description; }
    IFontDescription& GetDescription() override { return m_description; }
    double GetCharacterHeight(wl::HDC dc) override;
    IFont* Clone() const override;
    wl::HFONT GetHandle() const override;
    wl::HFONT GetHandle() override;

    void CopyFrom(const IFont& other);
    // Deletes the held native font and adopts the given one (null: the
    // description is reset and no font is made until it changes).
    void SetHandle(wl::HFONT font);
    // The native font, now the caller's.
    wl::HFONT DetachHandle();

private:
    void MarkOutOfDate() { m_outOfDate = true; }
    void Connect();

    mutable wl::HFONT m_font = nullptr;
    mutable bool m_outOfDate = true;
    Core::TCommand<CFont> m_listener{this, &CFont::MarkOutOfDate};
    CFontDescription m_description;
};
} // namespace Orvik::Graphics
