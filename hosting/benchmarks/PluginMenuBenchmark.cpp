// The build of a slot's plug-in menu (built, then destroyed, as each opening
// of the menu does) for a plug-in of 8,000 parameters and 20 presets, on the
// headless back-end: the parameters fill 400 groups of the "Params Map"
// submenu, two of them assigned to controls.
#include "hosting/tests/SlotSkin.h"

#include "gui/controls/CPopupMenu.h"
#include "plugin/IPreset.h"
#include "windowing/core/Layer.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::PluginHost;
using namespace Orvik::Audio::PluginHost::Testing;

// Measures how long a slot takes to fill a pop-up menu for a very large plug-in. A fake plug-in
// with its own parameter and preset lists is attached to a plug-in value, the value is set in the
// skin, and a slot connects to that skin before two parameters are mapped. All of this happens
// once, ahead of the timed loop.
constexpr int kParams = 8000;
constexpr int kPresets = 20;

class CNamedPreset : public Audio::Plugin::IPreset
{
public:
    explicit CNamedPreset(std::string name) : m_name(std::move(name)) {}
    const char* GetName() const override { return m_name.c_str(); }
    bool Load() override { return true; }

private:
    std::string m_name;
};

class CPresets : public virtual Containers::IVector<Audio::Plugin::IPreset>
{
public:
    CPresets()
    {
        for (int i = 0; i < kPresets; ++i)
        {
            m_presets.push_back(std::make_unique<CNamedPreset>("Preset " + std::to_string(i + 1)));
        }
    }
    int GetCount() const override { return static_cast<int>(m_presets.size()); }
    // The index is not checked: it must lie from 0 to GetCount() - 1.
    const Audio::Plugin::IPreset* GetAt(int index) const override { return m_presets[index].get(); }
    Audio::Plugin::IPreset* GetAt(int index) override { return m_presets[index].get(); }

private:
    std::vector<std::unique_ptr<CNamedPreset>> m_presets;
};

class CLargePlugin : public CFakePlugin
{
public:
    explicit CLargePlugin(CFakeRecord& record) : CFakePlugin(record), m_params(kParams)
    {
        // The base class is constructed before m_params, so the processor gets the list here in
        // the body, once it exists.
        processor.params = &m_params;
    }
    Containers::IVector<Audio::Plugin::IPreset>& GetPresets() override { return m_presets; }

private:
    CHostedParams m_params;
    CPresets m_presets;
};

void BM_PluginMenuBuild(benchmark::State& state)
{
    wl::AcquireLayer();
    // The back-end is chosen before the inner block creates the skin, the slot and the menus. That
    // block ends before the layer is released, so none of them outlives it.
    wl::headless::UseHeadlessBackend();
    {
        CSlotSkin skin;
        CFakeRecord record;
        auto value = std::make_unique<CBuiltInPluginPropertyValue>();
        value->AttachInstance(new CLargePlugin(record), FakeId());
        skin.plugin.SetValue(*value);
        const std::unique_ptr<CLoadAudioPluginAction> slot = MakeSlot(SlotAttributes());
        slot->Connect(skin);
        // With 20 parameters to a group in index order, 25 falls in the second group and 7990 in
        // the last, so assigned entries occur near both ends.
        slot->MapParameter(25);
        slot->MapParameter(7990);
        for (auto _ : state)
        {
            // Declared inside the loop, so that each iteration starts from an empty menu and its
            // destruction is timed too.
            GUI::CPopupMenu menu;
            slot->BuildPluginMenu(menu);
            benchmark::DoNotOptimize(menu.GetItemCount());
        }
        state.counters["params"] = kParams;
        state.counters["presets"] = kPresets;
    }
    wl::ReleaseLayer();
}
BENCHMARK(BM_PluginMenuBuild)->Unit(benchmark::kMillisecond);
} // namespace
