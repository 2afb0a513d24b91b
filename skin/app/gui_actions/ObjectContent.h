#pragma once

#include "datamodel/CaptureIdentities.h"

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::Serialization
{
class IReadDataStream;
}

namespace Orvik::AppEngine::GUIActions
{
// Reads the object's value from "content" of the stream, all or nothing: a
// group fails when any of its objects fails, and a read that fails half-way
// puts the value from before back.
bool ReadObjectContentOrKeep(const Serialization::IReadDataStream& stream, Runtime::IDynamicObject& object);

// The bracket of a load into a model object: one gesture on the object, and
// the skin's "alive" parameter held at 0 (when it was not 0) until the end;
// given the skin's user capture, a gesture of the skin as well. It ends with
// the loaded value in the skin's view of the object, so that the skin counts
// the change before the gesture ends.
class CLoadGesture
{
public:
    CLoadGesture(Runtime::IDynamicObject& object, DataModel::ICaptureParam* alive,
                 Core::ICapture* userCapture = nullptr);
    CLoadGesture(const CLoadGesture&) = delete;
    CLoadGesture& operator=(const CLoadGesture&) = delete;
    ~CLoadGesture();

private:
    Core::ICapture* m_userCapture;
    Core::ICapture* m_capture;
    DataModel::ICaptureParam* m_heldAlive = nullptr;
};
} // namespace Orvik::AppEngine::GUIActions
