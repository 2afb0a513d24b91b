#pragma once

#include "skin/wrappers/ColorChannels.h"
#include "skin/wrappers/PublishedEntry.h"

#include "foundation/core/CColor.h"

#include <string>

namespace Orvik::AppEngine
{
// Publishes the channels of one colour of a drawer as name + ".r", ".g" and
// ".b", each a real parameter from 0 to 1 named by its letter, with the
// element's attributes under the bare letter (so r.max reaches the red
// channel of every colour of the element). Only referenced channels are
// made; true when nothing failed. The colour getter may return the colour
// by value or by reference.
template <class T, class R, class B, class C>
bool ExposeColor(const CElementContext& context, const std::string& name, T& object, R (B::*getter)() const,
                 void (C::*setter)(const Core::CColor&), Core::IEventProvider* changed = nullptr)
{
    using Channel =
        DataModel::TCaptureValueSubStructWrapper<T, DataModel::Objects::IConstParamInfo,
                                                 DataModel::Objects::CParamInfo, Core::CColor, float, float>;
    struct ChannelAccess
    {
        const char* letter;
        float (*get)(const Core::CColor*);
        void (*set)(Core::CColor*, float);
    };
    const ChannelAccess channels[] = {
        {"r", &GetRedChannel, &SetRedChannel},
        {"g", &GetGreenChannel, &SetGreenChannel},
        {"b", &GetBlueChannel, &SetBlueChannel},
    };
    bool result = true;
    for (const ChannelAccess& channel : channels)
    {
        const Core::CColor color = (object.*getter)();
        CParamEntryRow row;
        row.name = channel.letter;
        row.max = 1.0;
        row.defaultValue = channel.get(&color);
        row.format = "%.2f";
        row.attributes = EInfoAttributes::kParam;
        result = PublishParamEntryNamed(context, name + "." + channel.letter, channel.letter, row,
                                        EEntryAccess::kWritable,
                                        [&] {
                                            return new Channel(&object, getter, setter, channel.get,
                                                               channel.set, changed, nullptr);
                                        }) &&
                 result;
    }
    return result;
}

// The markup of an svg drawer as the string id + ".innerSVG", named after
// its full name with the current markup as default; no attributes apply.
template <class T, class C>
bool PublishSvgMarkup(const CElementContext& context, T& object, const char* (T::*getter)() const,
                      void (C::*setter)(const char*))
{
    return PublishStringEntry(
        context, "innerSVG", (object.*getter)(), false, EEntryAccess::kWritable,
        [&]
        {
            return new DataModel::TCaptureValueWrapper<T, DataModel::Objects::IConstStringInfo,
                                                       DataModel::Objects::CStringInfo, const char*,
                                                       const char*>(&object, getter, setter, nullptr,
                                                                    nullptr);
        });
}
} // namespace Orvik::AppEngine
