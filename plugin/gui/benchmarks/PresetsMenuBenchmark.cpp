// The presets menu for 1,000 presets in 20 sub-folders on the headless
// back-end: the sub-menus and one item per preset made, then released with
// the menu. Arg 1 numbers the items by bank and program (program change on),
// arg 0 shows the names alone.
#include "plugin/gui/menus/CPresetsMenuBuilder.h"

#include "plugin/CPresetFolder.h"
#include "plugin/IPreset.h"

#include "gui/controls/CPopupMenu.h"
#include "windowing/core/Layer.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;
using namespace Orvik::Audio::Plugin;

constexpr int kFolders = 20;
constexpr int kPresetsPerFolder = 50;

// A preset without a file: the path is the name itself, and Load reports success without doing
// anything.
class CBenchmarkPreset : public IPreset
{
public:
    explicit CBenchmarkPreset(std::string name) : m_name(std::move(name)) {}
    const char* GetName() const override { return m_name.c_str(); }
    const std::string& GetPath() const override { return m_name; }
    bool Load() override { return true; }

private:
    std::string m_name;
};

// Owns 20 * 50 = 1000 presets, named "Preset number 0" to "Preset number 999". The position in
// this vector is the number by which the folders refer to a preset.
class CBenchmarkPresets : public Containers::IVector<IPreset>
{
public:
    CBenchmarkPresets()
    {
        for (int i = 0; i < kFolders * kPresetsPerFolder; ++i)
            m_presets.push_back(std::make_unique<CBenchmarkPreset>("Preset number " + std::to_string(i)));
    }
    int GetCount() const override { return static_cast<int>(m_presets.size()); }
    const IPreset* GetAt(int index) const override
    {
        return m_presets[static_cast<std::size_t>(index)].get();
    }
    IPreset* GetAt(int index) override { return m_presets[static_cast<std::size_t>(index)].get(); }

private:
    std::vector<std::unique_ptr<CBenchmarkPreset>> m_presets;
};

void PresetsMenuBuild(benchmark::State& state)
{
    // The layer is acquired before any other windowing call and released as the last step, after
    // the final pump.
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    CBenchmarkPresets presets;
    CPresetFolder root{"User Presets", {}, {}};
    for (int folder = 0; folder < kFolders; ++folder)
    {
        CPresetFolder child{"Folder " + std::to_string(folder), {}, {}};
        // A folder stores indexes into the preset vector, not presets. Folder 3 holds 3 * 50 + 0 =
        // 150 up to 199, so each preset is in exactly one folder.
        for (int i = 0; i < kPresetsPerFolder; ++i)
            child.presets.push_back(folder * kPresetsPerFolder + i);
        root.children.push_back(std::move(child));
    }
    // Arg 0 passes -1 in place of a bank, which selects the items without numbers; arg 1 passes
    // bank 1.
    const int bank = state.range(0) != 0 ? 1 : -1;
    int items = 0;
    for (auto _ : state)
    {
        // The menu and the builder live inside the loop body, so releasing them is part of each
        // timed iteration.
        GUI::CPopupMenu menu;
        CPresetsMenuBuilder builder([](const std::string&) {}, nullptr);
        items = builder.AddPresetItemsWithBanks(menu, root, presets, bank, 0, 17, true);
        benchmark::DoNotOptimize(items);
    }
    // This is the return value of the last build, not a sum over the iterations.
    state.counters["presets"] = items;
    wl::headless::Pump();
    wl::ReleaseLayer();
}
} // namespace

BENCHMARK(PresetsMenuBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
