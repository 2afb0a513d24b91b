#pragma once

#include "datamodel/CaptureIdentities.h"

#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::DataModel
{
class IConstCollection;
}

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::Runtime
{
class CRemovalHook;
}

namespace Orvik::AppEngine
{
// The read side of the dictionary in which a skin's objects stand under their
// identifiers: a dynamic objects dictionary with a message log and typed
// look-ups. A typed look-up finds the identifier and asks the object for one
// interface; with reporting on and a log set it logs, at error level, either
// "<id>: Unknown identifier (object does not exist)." or
// "<id>: Unknown <kind> identifier (wrong object type).". A null identifier
// finds nothing.
class IConstAppObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
{
public:
    // Stores the log (not owned, null allowed) and returns the previous one.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetMessageLog() const = 0;
    // Hooks the object of the identifier, to run when it leaves the
    // dictionary; false (the hook untouched) when there is no such object.
    virtual bool WatchRemoval(const char* id, Runtime::CRemovalHook& hook) const = 0;

    DataModel::ICaptureSurface* GetSurface(const char* id, bool reportErrors) const;
    DataModel::ICaptureCustomProperty* GetCustomProperty(const char* id, bool reportErrors) const;
    DataModel::ICaptureCurve* GetCurve(const char* id, bool reportErrors) const;
    DataModel::ICaptureParam* GetParam(const char* id, bool reportErrors) const;
    DataModel::ICaptureString* GetString(const char* id, bool reportErrors) const;
    DataModel::IConstCaptureSurface* GetConstSurface(const char* id, bool reportErrors) const;
    DataModel::IConstCaptureCustomProperty* GetConstCustomProperty(const char* id, bool reportErrors) const;
    DataModel::IConstCaptureCurve* GetConstCurve(const char* id, bool reportErrors) const;
    DataModel::IConstCaptureParam* GetConstParam(const char* id, bool reportErrors) const;
    DataModel::IConstCaptureString* GetConstString(const char* id, bool reportErrors) const;
    DataModel::Objects::IConstAction* GetAction(const char* id, bool reportErrors) const;
    // A parameter's description without its value: an object offering one,
    // or a parameter's own.
    const DataModel::Objects::IConstParamInfo* GetParamInfo(const char* id, bool reportErrors) const;
    DataModel::IConstCollection* GetConstCollection(const char* id, bool reportErrors) const;
    // The found object itself, whatever its kind: never a wrong-type message.
    Runtime::IDynamicObject* GetObject(const char* id, bool reportErrors) const;
    Core::IEventProvider* GetEventProvider(const char* id, bool reportErrors) const;

private:
    template <class T> T* Get(const char* id, bool reportErrors, const char* kind) const;
};
} // namespace Orvik::AppEngine
