#pragma once

#include "foundation/core/IEnable.h"
#include "foundation/serialization/ISerializable.h"

namespace Orvik::AppEngine
{
class ISkinModel;
}

namespace Orvik::Audio::Plugin
{
class CGUIConnections;

// The data models a plug-in carries in its data folder: its own model, built
// per instance over the plug-in's objects, and the shared and global models,
// loaded once per process for every instance (the global one saved per
// user). Enabling and the state (the plug-in model's persistent values) go
// to the plug-in model; without one the object is enabled and its state
// empty. Every model call runs on the models' own thread; the caller waits.
class IAudioPluginModel : public virtual Core::IEnable, public virtual Serialization::ISerializable
{
public:
    // With connections: loads the global, the shared and the plug-in model
    // (the connections are copied); with null: unloads all three.
    virtual void SetConnection(const CGUIConnections* connections) = 0;
    // Unloads the plug-in model and this instance's use of the shared model.
    virtual void UnloadInstanceModels() = 0;
    // Null while not loaded.
    virtual AppEngine::ISkinModel* GetModel() const = 0;
    virtual AppEngine::ISkinModel* GetSharedModel() const = 0;
    virtual AppEngine::ISkinModel* GetGlobalModel() const = 0;
    // The models' first and second change events, forwarded.
    virtual Core::IEventProvider& GetObjectChangedEvent() = 0;
    virtual Core::IEventProvider& GetFlaggedObjectChangedEvent() = 0;
};

// What makes the models of a plug-in instance: installed by the library that
// builds skin models; without one a plug-in has no models.
using AudioPluginModelMaker = IAudioPluginModel* (*)();
void SetAudioPluginModelMaker(AudioPluginModelMaker maker);
// A new object from the installed maker, or null without one.
IAudioPluginModel* MakeAudioPluginModel();
} // namespace Orvik::Audio::Plugin
