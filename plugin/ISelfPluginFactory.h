#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::Plugin
{
class IAudioPlugin;

// Makes instances of the running plug-in itself for the values of its
// "self_plugin" custom properties. The internals hold one reference and cut
// the factory when they shut down; every value and instance made from it
// holds another, so a cut factory outlives the internals and makes nothing.
// Values reach it through their property's metadata under kMetadataName.
class ISelfPluginFactory
{
public:
    static constexpr const char* kMetadataName = "self_plugin_factory";

    // The identifier the running plug-in answers to.
    virtual const char* GetPluginId() const = 0;
    // A new instance owned by the caller; null for another identifier or once
    // the internals have shut down.
    virtual IAudioPlugin* CreateInstance(const char* pluginId) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    virtual ~ISelfPluginFactory() = default;
};

// Offered by the built-in plug-in value: it loads its instance from the
// factory, which it keeps and hands to its copies.
class ISelfPluginValue
{
public:
    // The class identifier of the built-in plug-in value, made through the
    // class registry by the internals.
    static constexpr const char* kValueClassId = "{3E2902C6-FFDD-448D-8848-B2BE23C77690}";

    // Keeps the factory and loads an instance of its plug-in; true when one
    // is held afterwards.
    virtual bool AttachSelfPlugin(ISelfPluginFactory& factory) = 0;
    virtual ~ISelfPluginValue() = default;
};
} // namespace Orvik::Audio::Plugin

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::Plugin::ISelfPluginFactory>
{
    static constexpr const char* Name = "ISelfPluginFactory";
    static constexpr const char* Id = "{6B1E8C52-3F0A-4D7B-9A61-2C84E5D0F913}";
};
template <> struct TTypeIdentity<Audio::Plugin::ISelfPluginValue>
{
    static constexpr const char* Name = "ISelfPluginValue";
    static constexpr const char* Id = "{A4D27F90-6C3B-4E18-8B55-91F0C7E2D604}";
};
} // namespace Orvik::Runtime
