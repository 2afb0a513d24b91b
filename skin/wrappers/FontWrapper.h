#pragma once

#include "skin/parser/skinmodel/CaptureValueConversion.h"

#include "graphics/IFont.h"
#include "graphics/IFontDescription.h"

#include <cmath>
#include <memory>

// Gives the font of any text-drawing object T (a GetFont returning the font
// by reference or pointer, a SetFont keeping its own copy) the shape of four
// properties a wrapper can publish: size in skin units (the stored size over
// the pixel scale, rounded half away from zero), italic style, bold weight
// and face name. Every write hands T a changed clone of its font; a size
// write keeps the size mode. The object is not owned.
template <class T> class FontWrapper
{
public:
    FontWrapper(T* object, double scale) : m_object(object), m_scale(scale) {}

    double GetFontSize() const
    {
        const int size = Description().GetSize();
        if (m_scale == 0.0)
        {
            return size;
        }
        return std::trunc(RoundedHalfAway(size / m_scale));
    }
    // NaN (also infinity at scale 0) writes nothing; the stored size is clamped to int and truncated,
    // as every integer write.
    void SetFontSize(double size)
    {
        const auto stored = Orvik::DataModel::CaptureValueFromDouble<int>(RoundedHalfAway(size * m_scale));
        if (!stored)
        {
            return;
        }
        Change([&](Orvik::Graphics::IFontDescription& description)
               { description.SetSize(*stored, description.GetSizeUnit()); });
    }
    // Style and weight take the model's value unrounded: any value but 0
    // (NaN included) sets italic or bold.
    double GetFontStyle() const { return Description().IsItalic() ? 1.0 : 0.0; }
    void SetFontStyle(double style)
    {
        Change([&](Orvik::Graphics::IFontDescription& description) { description.SetItalic(style != 0.0); });
    }
    double GetFontWeight() const { return Description().GetWeight() > 699 ? 1.0 : 0.0; }
    void SetFontWeight(double weight)
    {
        Change([&](Orvik::Graphics::IFontDescription& description)
               { description.SetWeight(weight != 0.0 ? 700 : 400); });
    }
    const char* GetFontFace() const { return Description().GetFaceName(); }
    void SetFontFace(const char* face)
    {
        Change([&](Orvik::Graphics::IFontDescription& description) { description.SetFaceName(face); });
    }

private:
    static double RoundedHalfAway(double value) { return value + (value >= 0.0 ? 0.5 : -0.5); }
    static Orvik::Graphics::IFont& Font(Orvik::Graphics::IFont& font) { return font; }
    static Orvik::Graphics::IFont& Font(Orvik::Graphics::IFont* font) { return *font; }
    static const Orvik::Graphics::IFont& Font(const Orvik::Graphics::IFont& font) { return font; }
    static const Orvik::Graphics::IFont& Font(const Orvik::Graphics::IFont* font) { return *font; }

    const Orvik::Graphics::IFontDescription& Description() const
    {
        return Font(m_object->GetFont()).GetDescription();
    }

    template <class F> void Change(F&& change)
    {
        const std::unique_ptr<Orvik::Graphics::IFont> clone(Font(m_object->GetFont()).Clone());
        change(clone->GetDescription());
        m_object->SetFont(*clone);
    }

    T* m_object;
    double m_scale;
};
