#pragma once

#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/CAudioPluginInternals.h"
#include "plugin/TAudioPluginConfig.h"
#include "plugin/tests/CFakePackageInfo.h"
#include "plugin/tests/CImpulseTestFilter.h"
#include "plugin/tests/PluginHarness.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
// The data folders of one test under a temporary folder, with the factory
// presets folder beside a module that does not exist.
class CTestRoots
{
public:
    CTestRoots()
        : package("Maker", "Effect"),
          config(&package, {folder.File("lib/effect.so"), folder.File("config"), folder.File("documents")})
    {
    }
    std::string FactoryPresets() const { return config.GetDataPaths().GetFactoryPresetsFolderPath(); }
    std::string UserPresets() const { return config.GetDataPaths().GetUserPresetsFolderPath(); }

    TestSupport::CTempFolder folder;
    CFakePackageInfo package;
    TAudioPluginConfig<CAudioPluginDllFilePaths> config;
};

// A plug-in instance with its state and presets over CImpulseTestFilter,
// bound to fake host adapters, with hand-ticked periodic commands.
class CStateHarness
{
public:
    // Over a new CImpulseTestFilter, or over the given one (then slots is
    // not used).
    explicit CStateHarness(CTestRoots& roots, int slots = 1, CPluginOptions options = CPluginOptions(),
                           CImpulseTestFilter* given = nullptr)
        : filter(given != nullptr ? given : new CImpulseTestFilter(slots))
    {
        CPluginDescription description;
        description.filter = filter;
        description.options = options;
        description.timerProvider = &timers;
        internals = std::make_unique<CAudioPluginInternals>(description, "VST", roots.config);
        adapters = std::make_unique<CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, nullptr);
    }
    ~CStateHarness() { internals->Shutdown(); }
    CStateHarness(const CStateHarness&) = delete;
    CStateHarness& operator=(const CStateHarness&) = delete;

    std::string Chunk() const
    {
        std::vector<char> chunk;
        EXPECT_TRUE(internals->GetChunk(chunk));
        return chunk.data();
    }
    bool Restore(const std::string& chunk) { return internals->SetChunk(chunk.c_str(), chunk.size() + 1); }

    TestSupport::CManualTimerProvider timers;
    CImpulseTestFilter* filter;
    std::unique_ptr<CAudioPluginInternals> internals;
    std::unique_ptr<CFakeHostAdapters> adapters;
};
} // namespace Orvik::Audio::Plugin::Testing
