#pragma once

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/CDataRoots.h"
#include "plugin/IStaticSettings.h"

#include <memory>
#include <mutex>

namespace Orvik::Audio::Plugin
{
class IPackageInfo;

// The configuration of the process: the data paths (Paths, built from a
// package description and the data roots) and the global settings over them.
// One is built on the first Get and lives until the module unloads; tests
// may replace it with one over temporary folders while no plug-in uses it.
template <class Paths> class TAudioPluginConfig : public virtual IStaticSettings
{
public:
    TAudioPluginConfig(const IPackageInfo* package, const CDataRoots& roots)
        : m_paths(package, roots), m_globalSettings(m_paths)
    {
    }
    TAudioPluginConfig(const TAudioPluginConfig&) = delete;
    TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;

    // The process-wide configuration; the first call builds it over the
    // system's roots, later calls ignore the package.
    static TAudioPluginConfig& Get(const IPackageInfo* package)
    {
        const std::lock_guard lock(Mutex());
        std::unique_ptr<TAudioPluginConfig>& instance = Instance();
        if (instance == nullptr)
        {
            instance = std::make_unique<TAudioPluginConfig>(package, GetSystemDataRoots());
        }
        return *instance;
    }

    // Makes the process-wide configuration a new one over the roots. Only
    // while no plug-in internals hold the previous one.
    static TAudioPluginConfig& Replace(const IPackageInfo* package, const CDataRoots& roots)
    {
        const std::lock_guard lock(Mutex());
        Instance() = std::make_unique<TAudioPluginConfig>(package, roots);
        return *Instance();
    }

    void InitializeGlobalSettings(
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs) override
    {
        std::call_once(m_settingsLoaded,
                       [&]
                       {
                           m_globalSettings.Initialize(inputs, outputs);
                           m_globalSettings.Load();
                       });
    }
    CAudioPluginDefaultSettings& GetGlobalSettings() override { return m_globalSettings; }
    const IAudioPluginDataPath& GetDataPaths() const override { return m_paths; }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::unique_ptr<TAudioPluginConfig>& Instance()
    {
        static std::unique_ptr<TAudioPluginConfig> instance;
        return instance;
    }

    std::once_flag m_settingsLoaded;
    Paths m_paths;
    CAudioPluginDefaultSettings m_globalSettings;
};
} // namespace Orvik::Audio::Plugin
