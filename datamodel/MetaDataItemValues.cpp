/*
 * Reads one metadata item by having the factory create it, copying its value out and destroying it
 * again through the same factory. The caller gets a plain value and owns no item.
 */
#include "datamodel/MetaDataItemValues.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstStringInfo.h"

#include "foundation/runtime/INamedObjectsFactory.h"

namespace Orvik::DataModel
{
namespace
{
using ParamItem = TIConstCaptureObject<double, Objects::IConstParamInfo>;
using StringItem = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;
} // namespace

std::optional<double> ReadMetaDataParam(const Runtime::INamedObjectsFactory& metadata, const char* name)
{
    const char* id = Runtime::TTypeIdentity<ParamItem>::Id;
    // The cast is valid only because id belongs to ParamItem; change both together.
    auto* item = static_cast<ParamItem*>(metadata.Create(name, id, nullptr));
    if (item == nullptr)
    {
        return std::nullopt;
    }
    const double value = item->GetValue();
    metadata.DestroyObject(item, id);
    return value;
}

std::optional<std::string> ReadMetaDataString(const Runtime::INamedObjectsFactory& metadata, const char* name)
{
    const char* id = Runtime::TTypeIdentity<StringItem>::Id;
    auto* item = static_cast<StringItem*>(metadata.Create(name, id, nullptr));
    if (item == nullptr)
    {
        return std::nullopt;
    }
    const char* text = item->GetValue();
    // Copied before the item goes, as the text may die with it. A null text gives an empty string,
    // which stays distinct from nullopt for no item.
    std::string value = text != nullptr ? text : "";
    metadata.DestroyObject(item, id);
    return value;
}
} // namespace Orvik::DataModel
