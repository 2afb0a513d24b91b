/*
 * Publishes an element's font as up to four separate entries that all work through one adaptor.
 * Size, style and weight are parameters driven by a small table, while the face name is a string
 * and is built by hand. Each entry starts from the font's current value as its default, and a
 * failed entry does not stop the ones after it.
 */
#pragma once

#include "skin/wrappers/FontWrapper.h"
#include "skin/wrappers/PublishedEntry.h"

#include "skin/parser/skinmodel/AddOwnedObject.h"

namespace Orvik::AppEngine
{
// Publishes the font of an element's object as id + ".font_size",
// ".font_style", ".font_weight" and ".font_face", each when referenced, over
// one FontWrapper at the element's pixel scale that the model keeps from the
// first of them on. True when nothing failed, also without id.
template <class T> bool ExposeFont(const CElementContext& context, T& object)
{
    if (!context.HasId())
    {
        return true;
    }
    using Adaptor = FontWrapper<T>;
    Adaptor* adaptor = nullptr;
    // Creates the adaptor at the first referenced property and returns the same one afterwards, so
    // an element without referenced font properties adds nothing to the model.
    const auto adapt = [&]
    {
        if (adaptor == nullptr)
        {
            adaptor = new Adaptor(&object, context.GetPixelScale());
            // The entries keep a plain pointer to the adaptor, so the model has to own it.
            AddOwnedObject(context.GetModel(), adaptor);
        }
        return adaptor;
    };
    using DataModel::Objects::kParamTypeInteger;
    struct Row
    {
        const char* property;
        const char* name;
        int type;
        double max;
        const char* texts;
    };
    const Row rows[] = {
        {"font_size", "Font Size", DataModel::Objects::kParamTypeReal, 1638.0, nullptr},
        {"font_style", "Font Style", kParamTypeInteger, 1.0, "Normal;Italic"},
        {"font_weight", "Font Weight", kParamTypeInteger, 1.0, "Normal;Bold"},
    };
    bool result = true;
    for (const Row& font : rows)
    {
        if (!context.IsExposed(context.FullName(font.property)))
        {
            continue;
        }
        Adaptor* wrapper = adapt();
        CParamEntryRow row;
        row.name = font.name;
        row.type = font.type;
        row.max = font.max;
        row.texts = font.texts;
        row.format = "%.0f";
        row.attributes = EInfoAttributes::kParam;
        // Makes the comparisons below compare text; on the table's char pointers, == would compare
        // addresses.
        const std::string property = font.property;
        if (property == "font_size")
        {
            row.defaultValue = wrapper->GetFontSize();
            // The call stands left of &&, so an earlier failure cannot short-circuit it.
            result = PublishWritable(context, property, row, wrapper, &Adaptor::GetFontSize,
                                     &Adaptor::SetFontSize) &&
                     result;
        }
        else
        {
            // Only two rows reach this branch, so whatever is not the style is the weight. A new
            // row in the table would need its own case here.
            const bool style = property == "font_style";
            row.defaultValue = style ? wrapper->GetFontStyle() : wrapper->GetFontWeight();
            result = PublishWritable(context, property, row, wrapper,
                                     style ? &Adaptor::GetFontStyle : &Adaptor::GetFontWeight,
                                     style ? &Adaptor::SetFontStyle : &Adaptor::SetFontWeight) &&
                     result;
        }
    }
    const std::string face = context.FullName("font_face");
    if (context.IsExposed(face))
    {
        Adaptor* wrapper = adapt();
        DataModel::Objects::CStringInfo info("Font Name", nullptr, wrapper->GetFontFace());
        // The attributes are read into a local info before the entry exists, and the finished info
        // is copied into it before registration.
        const bool read = ReadObjectAttributes(context, info, "font_face");
        auto* entry =
            new DataModel::TCaptureValueWrapper<Adaptor, DataModel::Objects::IConstStringInfo,
                                                DataModel::Objects::CStringInfo, const char*, const char*>(
                wrapper, &Adaptor::GetFontFace, &Adaptor::SetFontFace, nullptr, nullptr);
        entry->GetWritableInfo().Copy(info);
        // Registration comes first in the chain, so it runs even when reading the attributes
        // failed; the failure still reaches the result.
        result = RegisterEntry(context, face, entry, EEntryAccess::kWritable) && read && result;
    }
    return result;
}
} // namespace Orvik::AppEngine
