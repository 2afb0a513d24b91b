#pragma once

#include "foundation/containers/IConstVector.h"

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::Audio::Plugin
{
class CAudioPluginDefaultSettings;
class IAudioPluginDataPath;

// The process-wide configuration as the plug-in internals hold it: the
// global settings and the data paths.
class IStaticSettings
{
public:
    // On the first call only: sizes the global settings for the parameter
    // lists and loads the settings file; later calls do nothing.
    virtual void InitializeGlobalSettings(
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs) = 0;
    virtual CAudioPluginDefaultSettings& GetGlobalSettings() = 0;
    virtual const IAudioPluginDataPath& GetDataPaths() const = 0;
    virtual ~IStaticSettings() = default;
};
} // namespace Orvik::Audio::Plugin
