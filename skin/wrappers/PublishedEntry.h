#pragma once

#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/TCaptureValueSubStructWrapper.h"

#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/TCaptureValueWrapper.h"

#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CStringInfo.h"
#include "datamodel/objects/ParamValueType.h"

#include <string>

namespace Orvik::AppEngine
{
// Which of the element's description attributes a published entry takes:
// none; the object ones (name, comment, locking, persistence, file types)
// under the prefix and a dot; or those followed by the prefix's "max", "min"
// and "default", which override the row's range and default.
enum class EInfoAttributes
{
    kNone,
    kObject,
    kParam
};

// How an entry enters the skin model.
enum class EEntryAccess
{
    kWritable,
    kReadOnly
};

// One catalogue row's description of a parameter entry.
struct CParamEntryRow
{
    // The description's name; null names it after the entry's full name.
    const char* name = nullptr;
    int type = DataModel::Objects::kParamTypeReal;
    double min = 0.0;
    double max = 0.0;
    double defaultValue = 0.0;
    // ";"-separated value texts, the first standing for firstText.
    const char* texts = nullptr;
    int firstText = 0;
    // A number display ("%.0f" in "{value}"); null keeps the real type's own.
    const char* format = nullptr;
    EInfoAttributes attributes = EInfoAttributes::kNone;
    // The attribute prefix; null: the entry's property.
    const char* attributePrefix = nullptr;
};

// The description of a row: a real parameter from 0 to 0 named, ranged,
// given its texts or display and its default, then the element's info
// attributes, last the type (which leaves the display alone). attributesRead
// turns false when the attributes are invalid.
DataModel::Objects::CParamInfo BuildEntryInfo(const CElementContext& context, const std::string& fullName,
                                              const std::string& property, const CParamEntryRow& row,
                                              bool& attributesRead);

bool RegisterEntry(const CElementContext& context, const std::string& name, DataModel::ICaptureParam* entry,
                   EEntryAccess access);
bool RegisterEntry(const CElementContext& context, const std::string& name, DataModel::ICaptureString* entry,
                   EEntryAccess access);
// Read-only objects enter as such whatever the access.
bool RegisterEntry(const CElementContext& context, const std::string& name,
                   DataModel::IConstCaptureParam* entry, EEntryAccess access);
bool RegisterEntry(const CElementContext& context, const std::string& name,
                   DataModel::IConstCaptureString* entry, EEntryAccess access);

// The object description attributes under prefix + ".".
bool ReadObjectAttributes(const CElementContext& context, DataModel::IObjectInfo& info,
                          const std::string& prefix);

// Creates one parameter entry under the full name: the row's description,
// the wrapper that make() creates with a copy of it, and its registration
// with ownership (the model still admits only referenced names). True when
// the attributes were valid and the model took it.
template <class Make>
bool CreateParamEntry(const CElementContext& context, const std::string& fullName,
                      const std::string& property, const CParamEntryRow& row, EEntryAccess access,
                      Make&& make)
{
    bool read = true;
    const DataModel::Objects::CParamInfo info = BuildEntryInfo(context, fullName, property, row, read);
    auto* wrapper = make();
    wrapper->GetWritableInfo().Copy(info);
    return RegisterEntry(context, fullName, wrapper, access) && read;
}

// The same only when the skin refers to the name; otherwise nothing is made
// and the result is true.
template <class Make>
bool PublishParamEntryNamed(const CElementContext& context, const std::string& fullName,
                            const std::string& property, const CParamEntryRow& row, EEntryAccess access,
                            Make&& make)
{
    return !context.IsExposed(fullName) ||
           CreateParamEntry(context, fullName, property, row, access, std::forward<Make>(make));
}

// The same under id + "." + property; nothing without an id.
template <class Make>
bool PublishParamEntry(const CElementContext& context, const std::string& property, const CParamEntryRow& row,
                       EEntryAccess access, Make&& make)
{
    if (!context.HasId())
    {
        return true;
    }
    return PublishParamEntryNamed(context, context.FullName(property), property, row, access,
                                  std::forward<Make>(make));
}

// A writable whole-value entry over a getter and a setter.
template <class T, class V, class S, class B, class C>
bool PublishWritable(const CElementContext& context, const std::string& property, const CParamEntryRow& row,
                     T* object, V (B::*getter)() const, void (C::*setter)(S),
                     Core::IEventProvider* changed = nullptr, Core::ICapture* capture = nullptr)
{
    return PublishParamEntry(
        context, property, row, EEntryAccess::kWritable,
        [&]
        {
            return new DataModel::TCaptureValueWrapper<T, DataModel::Objects::IConstParamInfo,
                                                       DataModel::Objects::CParamInfo, V, S>(
                object, getter, setter, changed, capture);
        });
}

// A read-only whole-value entry over a getter.
template <class T, class V, class B>
bool PublishReadOnly(const CElementContext& context, const std::string& property, const CParamEntryRow& row,
                     T* object, V (B::*getter)() const, Core::IEventProvider* changed = nullptr,
                     Core::IConstCapture* capture = nullptr)
{
    return PublishParamEntry(
        context, property, row, EEntryAccess::kReadOnly,
        [&]
        {
            return new DataModel::TConstCaptureValueWrapper<T, DataModel::Objects::IConstParamInfo,
                                                            DataModel::Objects::CParamInfo, V>(
                object, getter, changed, capture);
        });
}

// A string entry named after its full name with the default text; object
// attributes under the property when asked for.
template <class Make>
bool PublishStringEntry(const CElementContext& context, const std::string& property, const char* defaultText,
                        bool objectAttributes, EEntryAccess access, Make&& make)
{
    if (!context.HasId())
    {
        return true;
    }
    const std::string name = context.FullName(property);
    if (!context.IsExposed(name))
    {
        return true;
    }
    DataModel::Objects::CStringInfo info(name.c_str(), nullptr, defaultText);
    bool read = true;
    if (objectAttributes)
    {
        read = ReadObjectAttributes(context, info, property);
    }
    auto* wrapper = make();
    wrapper->GetWritableInfo().Copy(info);
    return RegisterEntry(context, name, wrapper, access) && read;
}

} // namespace Orvik::AppEngine
