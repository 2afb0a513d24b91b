#pragma once

namespace Orvik::AppEngine
{
// The source of a sub-skin widget as two texts a string wrapper can read:
// the path and the inline markup, each empty while the widget is in the
// other mode (the widget answers null then). Writes go to the widget.
template <class SubSkin> class TSubSkinSource
{
public:
    explicit TSubSkinSource(SubSkin& widget) : m_widget(widget) {}

    const char* GetSrc() const { return NotNull(m_widget.GetSrc()); }
    void SetSrc(const char* path) { m_widget.SetSrc(path); }
    const char* GetInnerSKML() const { return NotNull(m_widget.GetInnerSKML()); }
    void SetInnerSKML(const char* markup) { m_widget.SetInnerSKML(markup); }

private:
    static const char* NotNull(const char* text) { return text != nullptr ? text : ""; }

    SubSkin& m_widget;
};
} // namespace Orvik::AppEngine
