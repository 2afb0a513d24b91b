#pragma once

#include "datamodel/CaptureIdentities.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"

#include <string>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine::GUIActions
{
// Reads a model object dropped (or pasted) in the object's format for its
// applicative type into the object: one gesture, "alive" at 0 meanwhile, and
// all or nothing, so data of another type or a failed read changes nothing.
// "system::text" and "system::filepath" read the native text and file-drop
// formats instead. Data above 64 MiB is refused before it is read.
class CObjectDataReceiver : public GUI::IClipboardDataReceiver
{
public:
    // The object is not owned and outlives the receiver; alive may be null.
    CObjectDataReceiver(Runtime::IDynamicObject& object, const char* context, const char* applicativeType,
                        DataModel::ICaptureParam* alive);

    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override;
    bool CanReceive(System::IClipboard* data) override;
    bool Receive(System::IClipboard* data) override;

private:
    Runtime::IDynamicObject& m_object;
    std::string m_context;
    std::string m_applicativeType;
    DataModel::ICaptureParam* m_alive;
};
} // namespace Orvik::AppEngine::GUIActions
