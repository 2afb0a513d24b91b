#pragma once

#include "datamodel/CaptureIdentities.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::GUI
{
class IWidget;
}

// The typed look-ups of the hosting actions: the object under the identifier
// in the skin's objects dictionary as one interface, or null. With a log, a
// missing object is reported as "<id>: Unknown identifier (object does not
// exist)." and one without the interface as "<id>: Unknown <typeName>
// identifier (wrong object type).", at error level.
namespace Orvik::Audio::PluginHost
{
using CObjects = Runtime::IConstDynamicObjectsDictionary;

DataModel::ICaptureCustomProperty* FindCustomPropertyCapture(const CObjects& objects, const char* id,
                                                             Core::IMessageLog* log, const char* typeName);
DataModel::ICaptureParam* FindParamCapture(const CObjects& objects, const char* id, Core::IMessageLog* log,
                                           const char* typeName);
DataModel::ICaptureString* FindStringCapture(const CObjects& objects, const char* id, Core::IMessageLog* log,
                                             const char* typeName);
DataModel::IConstCaptureCustomProperty* FindConstCustomPropertyCapture(const CObjects& objects,
                                                                       const char* id, Core::IMessageLog* log,
                                                                       const char* typeName);
DataModel::IConstCaptureParam* FindConstParamCapture(const CObjects& objects, const char* id,
                                                     Core::IMessageLog* log, const char* typeName);
Runtime::INamedObjectsFactory* FindNamedObjectsFactory(const CObjects& objects, const char* id,
                                                       Core::IMessageLog* log, const char* typeName);
GUI::IWidget* FindWidget(const CObjects& objects, const char* id, Core::IMessageLog* log,
                         const char* typeName);
} // namespace Orvik::Audio::PluginHost
