#pragma once

#include "datamodel/CaptureIdentities.h"

namespace Orvik::GUI
{
class IClipboardDataProvider;
class IClipboardDataReceiver;
} // namespace Orvik::GUI

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine
{
class IObjectFileLoader;

// Makes the objects that carry model objects through drags, drops and
// dropped files; the application services install it
// (SetObjectTransferCreator). Everything made is owned by the caller and
// keeps the object, which must outlive it.
class IObjectTransferCreator
{
public:
    // Serialises the object for a drag under the context and the applicative
    // type (null or "" for none); null when the object cannot be serialised.
    virtual GUI::IClipboardDataProvider*
    CreateDataProvider(Runtime::IDynamicObject& object, const char* context, const char* applicativeType) = 0;
    // Reads dropped data of the same form into the object; the "alive"
    // parameter may be null. Null when the object cannot be deserialised.
    virtual GUI::IClipboardDataReceiver* CreateDataReceiver(Runtime::IDynamicObject& object,
                                                            const char* context, const char* applicativeType,
                                                            DataModel::ICaptureParam* alive) = 0;
    // Loads files into the object; null when no loader can fill it.
    virtual IObjectFileLoader* CreateFileLoader(Runtime::IDynamicObject& object, const char* applicativeType,
                                                DataModel::ICaptureParam* alive) = 0;
    virtual ~IObjectTransferCreator() = default;
};
} // namespace Orvik::AppEngine
