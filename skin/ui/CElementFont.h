#pragma once

#include <memory>

namespace Orvik::Graphics
{
class CFontDescription;
class IFontDescription;
} // namespace Orvik::Graphics

namespace Orvik::AppEngine
{
// The font an element and its children inherit: a description of its own,
// changed in place by the element's font attributes, and the size mode, 1
// "character" (the size is the characters' height) or 0 "cell" (the
// character cell's height). By default the user interface's font at weight
// 400.
class CElementFont
{
public:
    CElementFont();
    CElementFont(const CElementFont& other);
    CElementFont& operator=(const CElementFont& other);
    ~CElementFont();

    Graphics::IFontDescription& GetDescription();
    const Graphics::IFontDescription& GetDescription() const;
    int GetSizeMode() const { return m_sizeMode; }
    void SetSizeMode(int mode) { m_sizeMode = mode; }

private:
    std::unique_ptr<Graphics::CFontDescription> m_description;
    int m_sizeMode = 1;
};
} // namespace Orvik::AppEngine
