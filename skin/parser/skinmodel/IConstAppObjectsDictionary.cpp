/*
 * Turns identifiers into typed interface pointers for users of the dictionary. A getter names an
 * interface and a kind word, and the private Get template passes both to FindTypedObject with this
 * dictionary as the place to search. The log is fetched from the dictionary during each reporting
 * call, not kept here. GetParamInfo differs: it tries two sources in silence and reports only once
 * both have failed.
 */
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"

#include "skin/parser/skinmodel/FindTypedObject.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"
#include "skin/parser/skinmodel/SkinModelTypeIds.h"

#include "datamodel/IConstCollection.h"

namespace Orvik::AppEngine
{
namespace
{
// A parameter's description, as parameters offer it beside their value.
class CParamInfoType : public Runtime::IRTTypeInfo
{
public:
    // GetParamInfo passes this descriptor where the other look-ups pass TTypeInfo<T>::Instance().
    const char* GetName() const override { return "IConstParamInfo"; }
    // Must stay the id under which objects offer an IConstParamInfo pointer, because GetParamInfo
    // casts what it finds to that type unchecked.
    const char* GetTypeId() const override { return kParamInfoTypeId; }
};
} // namespace

// The template's body is visible only in this source file, so a new getter that calls it has to be
// defined here too.
template <class T>
T* IConstAppObjectsDictionary::Get(const char* id, bool reportErrors, const char* kind) const
{
    // A dictionary without a log gives null here, which silences the look-up even with
    // reportErrors true.
    return FindTypedObject<T>(*this, id, reportErrors ? GetMessageLog() : nullptr, kind);
}

DataModel::ICaptureSurface* IConstAppObjectsDictionary::GetSurface(const char* id, bool reportErrors) const
{
    return Get<DataModel::ICaptureSurface>(id, reportErrors, ObjectKindWords::kSurface);
}

DataModel::ICaptureCustomProperty* IConstAppObjectsDictionary::GetCustomProperty(const char* id,
                                                                                 bool reportErrors) const
{
    return Get<DataModel::ICaptureCustomProperty>(id, reportErrors, ObjectKindWords::kCustomProperty);
}

DataModel::ICaptureCurve* IConstAppObjectsDictionary::GetCurve(const char* id, bool reportErrors) const
{
    return Get<DataModel::ICaptureCurve>(id, reportErrors, ObjectKindWords::kCurve);
}

DataModel::ICaptureParam* IConstAppObjectsDictionary::GetParam(const char* id, bool reportErrors) const
{
    return Get<DataModel::ICaptureParam>(id, reportErrors, ObjectKindWords::kParameter);
}

DataModel::ICaptureString* IConstAppObjectsDictionary::GetString(const char* id, bool reportErrors) const
{
    return Get<DataModel::ICaptureString>(id, reportErrors, ObjectKindWords::kString);
}

DataModel::IConstCaptureSurface* IConstAppObjectsDictionary::GetConstSurface(const char* id,
                                                                             bool reportErrors) const
{
    return Get<DataModel::IConstCaptureSurface>(id, reportErrors, ObjectKindWords::kConstSurface);
}

DataModel::IConstCaptureCustomProperty*
IConstAppObjectsDictionary::GetConstCustomProperty(const char* id, bool reportErrors) const
{
    return Get<DataModel::IConstCaptureCustomProperty>(id, reportErrors,
                                                       ObjectKindWords::kConstCustomProperty);
}

DataModel::IConstCaptureCurve* IConstAppObjectsDictionary::GetConstCurve(const char* id,
                                                                         bool reportErrors) const
{
    return Get<DataModel::IConstCaptureCurve>(id, reportErrors, ObjectKindWords::kConstCurve);
}

// Also the second try of GetParamInfo, so a change in what this accepts changes which identifiers
// yield a description.
DataModel::IConstCaptureParam* IConstAppObjectsDictionary::GetConstParam(const char* id,
                                                                         bool reportErrors) const
{
    return Get<DataModel::IConstCaptureParam>(id, reportErrors, ObjectKindWords::kConstParameter);
}

DataModel::IConstCaptureString* IConstAppObjectsDictionary::GetConstString(const char* id,
                                                                           bool reportErrors) const
{
    return Get<DataModel::IConstCaptureString>(id, reportErrors, ObjectKindWords::kConstString);
}

DataModel::Objects::IConstAction* IConstAppObjectsDictionary::GetAction(const char* id,
                                                                        bool reportErrors) const
{
    return Get<DataModel::Objects::IConstAction>(id, reportErrors, ObjectKindWords::kAction);
}

DataModel::IConstCollection* IConstAppObjectsDictionary::GetConstCollection(const char* id,
                                                                            bool reportErrors) const
{
    return Get<DataModel::IConstCollection>(id, reportErrors, ObjectKindWords::kConstCollection);
}

Runtime::IDynamicObject* IConstAppObjectsDictionary::GetObject(const char* id, bool reportErrors) const
{
    return Get<Runtime::IDynamicObject>(id, reportErrors, ObjectKindWords::kObject);
}

Core::IEventProvider* IConstAppObjectsDictionary::GetEventProvider(const char* id, bool reportErrors) const
{
    return Get<Core::IEventProvider>(id, reportErrors, ObjectKindWords::kEvent);
}

const DataModel::Objects::IConstParamInfo* IConstAppObjectsDictionary::GetParamInfo(const char* id,
                                                                                    bool reportErrors) const
{
    // Built once, at the first call; the language makes that initialisation thread-safe, and the
    // descriptor has no state of its own.
    static const CParamInfoType type;
    // The log is null because a failure here is not yet an error: the identifier may still name a
    // parameter. The result is a void pointer to the wanted interface, so it may be cast to that
    // type only.
    if (void* info = FindTypedInterface(*this, id, type, nullptr, ObjectKindWords::kParamInfo))
        return static_cast<const DataModel::Objects::IConstParamInfo*>(info);
    // A parameter offers the description of its value.
    if (const DataModel::IConstCaptureParam* param = GetConstParam(id, false))
        return &param->GetInfo();
    // Repeats the first look-up just for its message and drops the result. If "gain" names an
    // object that is neither a description nor a parameter, the wrong-type text is logged with the
    // kParamInfo word; if nothing is called "gain", the missing-object text is. With reportErrors
    // false the log is null and nothing is written.
    FindTypedInterface(*this, id, type, reportErrors ? GetMessageLog() : nullptr,
                       ObjectKindWords::kParamInfo);
    return nullptr;
}
} // namespace Orvik::AppEngine
