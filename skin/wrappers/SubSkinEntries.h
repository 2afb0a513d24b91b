#pragma once

#include "skin/wrappers/PublishedEntry.h"
#include "skin/wrappers/TSubSkinSource.h"

#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"

#include "foundation/containers/IConstNamedAttributes.h"

namespace Orvik::AppEngine
{
// A sub-skin widget's "src" and "innerSKML" (strings, empty outside their
// mode, defaulting to the element's attributes), "load_enabled" and the
// read-only "loaded"; every entry is tried.
template <class SubSkin> bool PublishSubSkinEntries(const CElementContext& context, SubSkin& widget)
{
    if (!context.HasId())
    {
        return true;
    }
    using Source = TSubSkinSource<SubSkin>;
    using Text = DataModel::TCaptureValueWrapper<Source, DataModel::Objects::IConstStringInfo,
                                                 DataModel::Objects::CStringInfo, const char*, const char*>;
    const bool src = context.IsExposed(context.FullName("src"));
    const bool inner = context.IsExposed(context.FullName("innerSKML"));
    bool result = true;
    if (src || inner)
    {
        auto* source = new Source(widget);
        AddOwnedObject(context.GetModel(), source);
        const Containers::IConstNamedAttributes& attributes = context.GetAttributes();
        result =
            PublishStringEntry(context, "src", attributes.GetValue("src"), false, EEntryAccess::kWritable,
                               [&] {
                                   return new Text(source, &Source::GetSrc, &Source::SetSrc,
                                                   &widget.GetSrcChangedEvent(), nullptr);
                               });
        result = PublishStringEntry(context, "innerSKML", attributes.GetValue("innerSKML"), false,
                                    EEntryAccess::kWritable,
                                    [&]
                                    {
                                        return new Text(source, &Source::GetInnerSKML, &Source::SetInnerSKML,
                                                        &widget.GetInnerSKMLChangedEvent(), nullptr);
                                    }) &&
                 result;
    }
    CParamEntryRow load;
    load.name = "Load Enabled";
    load.type = DataModel::Objects::kParamTypeBoolean;
    load.max = 1.0;
    load.texts = "Disabled;Enabled";
    result = PublishWritable(context, "load_enabled", load, &widget, &SubSkin::IsLoadEnabled,
                             &SubSkin::SetLoadEnabled) &&
             result;
    CParamEntryRow loaded;
    loaded.name = "Loaded";
    loaded.type = DataModel::Objects::kParamTypeBoolean;
    loaded.max = 1.0;
    loaded.texts = "Not loaded;Loaded";
    return PublishReadOnly(context, "loaded", loaded, &widget, &SubSkin::IsLoaded,
                           &widget.GetLoadedChangedEvent()) &&
           result;
}

// With "persistent" on and an id: the persistent state of the sub-skin
// (Persistent(widget), a custom property that is also disconnectable)
// under id + ".persistent_data", whether referenced or not, with the
// element's own description attributes; the model owns it and disconnects
// it, and the name joins the factory's persistent objects.
template <class Persistent, class SubSkin>
bool PublishPersistentSubSkin(const CElementContext& context, SubSkin& widget)
{
    if (!context.HasId() || !context.GetAttributes().IsTrue("persistent"))
    {
        return true;
    }
    const std::string name = context.FullName("persistent_data");
    auto* state = new Persistent(&widget);
    const bool read =
        context.GetFactory().ReadObjectInfo(state->GetWritableInfo(), context.GetAttributes(), "");
    const bool added = context.GetModel().RegisterObject(
        name.c_str(), static_cast<DataModel::ICaptureCustomProperty*>(state), nullptr, 1);
    context.GetModel().AddConnection(state, 0);
    context.GetFactory().AddPersistentObjectId(name.c_str());
    return added && read;
}
} // namespace Orvik::AppEngine
