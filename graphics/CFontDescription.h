#pragma once

#include "foundation/core/CEventProvider.h"
#include "graphics/IFontDescription.h"

#include <string>

namespace Orvik::Graphics
{
// A font description value; its change event fires after each change.
class CFontDescription : public IFontDescription
{
public:
    CFontDescription() = default;
    // The copy gets its own, empty change event.
    CFontDescription(const CFontDescription& other);
    explicit CFontDescription(const IFontDescription& other);
    CFontDescription& operator=(const CFontDescription&) = delete;

    void SetFaceName(const char* name) override;
    const char* GetFaceName() const override { return m_faceName.c_str(); }
    void SetSize(int size, int unit) override;
    int GetSize() const override { return m_size; }
    int GetSizeUnit() const override { return m_sizeUnit; }
    void SetQuality(int quality) override;
    int GetQuality() const override { return m_quality; }
    void SetWeight(int weight) override;
    int GetWeight() const override { return m_weight; }
    void SetItalic(bool italic) override;
    bool IsItalic() const override { return m_italic; }
    void SetUnderline(bool underline) override;
    bool IsUnderline() const override { return m_underline; }
    void SetStrikeOut(bool strikeOut) override;
    bool IsStrikeOut() const override { return m_strikeOut; }

    // Copies every field, firing the change event once, unless the two are
    // already the same.
    void CopyFrom(const IFontDescription& other);
    // Back to the default description.
    void Reset();
    bool IsSame(const IFontDescription& other) const;
    Core::CEventProvider& GetChangeEvent() { return m_changed; }

private:
    template <class T> void Store(T& field, const T& value);

    std::string m_faceName;
    int m_size = 0;
    int m_quality = 1;
    int m_weight = 400;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    int m_sizeUnit = 1;
    Core::CEventProvider m_changed;
};
} // namespace Orvik::Graphics
