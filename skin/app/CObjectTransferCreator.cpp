/*
 * Creates the objects that carry model values out of and into the skin UI. Providers and receivers
 * are made only for objects that show the matching serialisation interface, so a null result tells
 * the caller that the object cannot take part. File loaders are made without such a check.
 */
#include "skin/app/CObjectTransferCreator.h"

#include "skin/app/CObjectDataProvider.h"
#include "skin/app/gui_actions/CObjectDataReceiver.h"
#include "skin/app/gui_actions/CObjectFileLoader.h"
#include "skin/app/gui_actions/ViewOf.h"

#include "datamodel/serialization/IValueDeSerialize.h"
#include "datamodel/serialization/IValueSerialize.h"

namespace Orvik::AppEngine
{
// Asks for the writing interface, since a provider only reads the object's value out.
GUI::IClipboardDataProvider* CObjectTransferCreator::CreateDataProvider(Runtime::IDynamicObject& object,
                                                                        const char* context,
                                                                        const char* applicativeType)
{
    if (GUIActions::ViewOf<Serialization::IValueSerialize>(object) == nullptr)
    {
        return nullptr;
    }
    return new CObjectDataProvider(object, context, applicativeType);
}

// Asks for the reading interface instead, so an object may be a drag source without being a drop
// target, or the reverse.
GUI::IClipboardDataReceiver* CObjectTransferCreator::CreateDataReceiver(Runtime::IDynamicObject& object,
                                                                        const char* context,
                                                                        const char* applicativeType,
                                                                        DataModel::ICaptureParam* alive)
{
    if (GUIActions::ViewOf<Serialization::IValueDeSerialize>(object) == nullptr)
    {
        return nullptr;
    }
    return new GUIActions::CObjectDataReceiver(object, context, applicativeType, alive);
}

// The loader is built empty and gets its target, type and alive parameter through setters; all
// three are set before it is returned.
IObjectFileLoader* CObjectTransferCreator::CreateFileLoader(Runtime::IDynamicObject& object,
                                                            const char* applicativeType,
                                                            DataModel::ICaptureParam* alive)
{
    auto* loader = new GUIActions::CObjectFileLoader();
    loader->SetTarget(&object);
    loader->SetApplicativeType(applicativeType);
    loader->SetAliveParam(alive);
    return loader;
}
} // namespace Orvik::AppEngine
