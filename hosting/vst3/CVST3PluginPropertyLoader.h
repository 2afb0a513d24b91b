#pragma once

#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::VST3Host
{
// Makes a VST 3 plug-in value from a module the user picked: asks which
// audio-effect class to load when there are several, and reports a module
// without a loadable class in a message box.
class CVST3PluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    // Null when the user cancelled the choice or nothing loaded.
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};
} // namespace Orvik::Audio::VST3Host

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::VST3Host::CVST3PluginPropertyLoader>
{
    static constexpr const char* Name = "CVST3PluginPropertyLoader";
    static constexpr const char* Id = "{5B0B1FE2-600B-465C-8475-406D0F298701}";
};
} // namespace Orvik::Runtime
