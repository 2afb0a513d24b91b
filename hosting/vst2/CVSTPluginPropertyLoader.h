#pragma once

#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::VSTHost
{
// Makes a VST 2 plug-in value from a module file the user picked: asks which
// member of a shell to load, and reports a module without a loadable plug-in
// in a message box.
class CVSTPluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    // Null when the user cancelled the choice or nothing loaded.
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};
} // namespace Orvik::Audio::VSTHost

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::VSTHost::CVSTPluginPropertyLoader>
{
    static constexpr const char* Name = "CVSTPluginPropertyLoader";
    static constexpr const char* Id = "{E7787AC0-ACF0-4D05-835B-2B2873E09513}";
};
} // namespace Orvik::Runtime
