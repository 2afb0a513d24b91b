/*
 * Maps an object and an applicative type to the names used on the clipboard. The two native types
 * are answered first and ignore the object; for the rest the name is built from
 * ObjectClipboardType.
 */
#include "skin/app/ObjectClipboardFormat.h"

#include "datamodel/serialization/ModelValues.h"
#include "foundation/core/CCharString.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "gui/dragdrop/NativeFormats.h"

namespace Orvik::AppEngine
{
std::string ObjectClipboardType(Runtime::IDynamicObject& object)
{
    const char* dataType = DataModel::GetModelObjectTypeId(object);
    // An object without a type identifier gets the marker alone.
    return std::string("{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}") + (dataType != nullptr ? dataType : "");
}

std::string ObjectClipboardFormat(Runtime::IDynamicObject& object, const std::string& applicativeType)
{
    if (applicativeType == "system::text")
        return GUI::GetNativeUnicodeTextFormatName();
    if (applicativeType == "system::filepath")
        return GUI::GetNativeFileDropFormatName();
    Core::CCharString format;
    // An empty applicative type is passed as null, meaning none.
    Serialization::MakeFormatName(ObjectClipboardType(object).c_str(),
                                  applicativeType.empty() ? nullptr : applicativeType.c_str(), format);
    return format.GetCString();
}
} // namespace Orvik::AppEngine
