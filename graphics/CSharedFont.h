#pragma once

#include "foundation/core/TCommand.h"
#include "graphics/CFontDescription.h"
#include "graphics/IFont.h"

#include <memory>

namespace Orvik::Graphics
{
class CFontManager;

// A font whose native font the manager shares with every font of the same
// description.
class CSharedFont : public IFont
{
public:
    explicit CSharedFont(CFontManager& manager);
    CSharedFont(CFontManager& manager, const IFontDescription& description);
    CSharedFont(const CSharedFont& other);
    ~CSharedFont() override;
    CSharedFont& operator=(const CSharedFont&) = delete;

    const IFontDescription& GetDescription() const override { return m_description; }
    IFontDescription& GetDescription() override { return m_description; }
    double GetCharacterHeight(wl::HDC dc) override;
    IFont* Clone() const override;
    wl::HFONT GetHandle() const override;
    wl::HFONT GetHandle() override;

    void CopyFrom(const IFont& other);
    void CopyFrom(const IFontDescription& description);

private:
    void MarkOutOfDate() { m_outOfDate = true; }
    void ReleaseHandle() const;

    CFontDescription m_description;
    CFontManager* m_manager;
    mutable wl::HFONT m_font = nullptr;
    // The description the held font was acquired with: the manager's entry
    // to give it back to.
    mutable std::unique_ptr<CFontDescription> m_acquiredWith;
    mutable bool m_outOfDate = true;
    Core::TCommand<CSharedFont> m_listener{this, &CSharedFont::MarkOutOfDate};
};
} // namespace Orvik::Graphics
