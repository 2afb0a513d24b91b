/*
 * Turns the row of an entry into the CParamInfo that describes it, and registers finished entries
 * with the model under their full name and the element's exposure. The row supplies the starting
 * values, then the element's attributes are read over them. The RegisterEntry overloads settle
 * whether the model gets the writable or the const interface of an entry.
 */
#include "skin/wrappers/PublishedEntry.h"

#include "skin/model/CSkinModelFactory.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamValueToText.h"

namespace Orvik::AppEngine
{
using DataModel::Objects::CParamInfo;

CParamInfo BuildEntryInfo(const CElementContext& context, const std::string& fullName,
                          const std::string& property, const CParamEntryRow& row, bool& attributesRead)
{
    CParamInfo info;
    info.SetName(row.name != nullptr ? row.name : fullName.c_str());
    info.SetMin(row.min);
    info.SetMax(row.max);
    // Texts take precedence over a format when a row has both. firstText is the value of the first
    // text: with "wireframe;solid" and 1, the value 2 reads "solid".
    if (row.texts != nullptr)
    {
        info.SetValueToText(new DataModel::Objects::CEnumToText(row.texts, row.firstText), true);
    }
    else if (row.format != nullptr)
    {
        info.SetValueToText(new DataModel::Objects::CParamValueToText(row.format, false, "{value}"), true);
    }
    info.SetDefaultValue(row.defaultValue);
    // A row can read its attributes under another name than its property: PublishControlValue with
    // the prefix "x_" publishes "x_value" but reads the attributes of "value".
    const std::string prefix = row.attributePrefix != nullptr ? row.attributePrefix : property;
    switch (row.attributes)
    {
    // attributesRead is left untouched here, so the caller has to initialise it.
    case EInfoAttributes::kNone:
        break;
    case EInfoAttributes::kObject:
        attributesRead = ReadObjectAttributes(context, info, prefix);
        break;
    case EInfoAttributes::kParam:
        attributesRead =
            context.GetFactory().ReadCompanionParamInfo(info, context.GetAttributes(), prefix.c_str());
        break;
    }
    // Set after the attributes are read, so the row's type stands whatever they contain.
    info.SetType(row.type);
    return info;
}

bool ReadObjectAttributes(const CElementContext& context, DataModel::IObjectInfo& info,
                          const std::string& prefix)
{
    return context.GetFactory().ReadCompanionInfo(info, context.GetAttributes(), prefix.c_str());
}

bool RegisterEntry(const CElementContext& context, const std::string& name, DataModel::ICaptureParam* entry,
                   EEntryAccess access)
{
    // The cast selects the interface under which the model registers the object; the object itself
    // is the same in both cases.
    if (access == EEntryAccess::kReadOnly)
    {
        return context.GetModel().RegisterObject(
            name.c_str(), static_cast<DataModel::IConstCaptureParam*>(entry), context.GetExposure(), 1);
    }
    return context.GetModel().RegisterObject(name.c_str(), entry, context.GetExposure(), 1);
}

bool RegisterEntry(const CElementContext& context, const std::string& name, DataModel::ICaptureString* entry,
                   EEntryAccess access)
{
    if (access == EEntryAccess::kReadOnly)
    {
        return context.GetModel().RegisterObject(
            name.c_str(), static_cast<DataModel::IConstCaptureString*>(entry), context.GetExposure(), 1);
    }
    return context.GetModel().RegisterObject(name.c_str(), entry, context.GetExposure(), 1);
}
// Chosen by the static type of entry. The interface is already const, so the access argument has
// no effect.
bool RegisterEntry(const CElementContext& context, const std::string& name,
                   DataModel::IConstCaptureParam* entry, EEntryAccess)
{
    return context.GetModel().RegisterObject(name.c_str(), entry, context.GetExposure(), 1);
}

bool RegisterEntry(const CElementContext& context, const std::string& name,
                   DataModel::IConstCaptureString* entry, EEntryAccess)
{
    return context.GetModel().RegisterObject(name.c_str(), entry, context.GetExposure(), 1);
}
} // namespace Orvik::AppEngine
