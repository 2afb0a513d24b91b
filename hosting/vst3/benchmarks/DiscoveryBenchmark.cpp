// Discovery over a plug-in folder of 200 probe bundles in 20 vendor
// folders: listing every module, and the whole search a restore of a
// missing module runs (by name, then by similar name) when nothing matches.
// No module is opened.
#include "hosting/vst3/CVST3PluginFileChecker.h"
#include "hosting/vst3/VST3ModuleSearch.h"
#include "hosting/vst3/tests/probes/ProbeVST3Ids.h"
#include "hosting/vst3/tests/probes/ProbeVST3State.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Orvik;
using namespace Orvik::Audio::VST3Host;
namespace fs = std::filesystem;

namespace
{
constexpr int kBundles = 200;

// The folder, made once for the process and removed at its end.
class CBundleFolder
{
public:
    CBundleFolder()
    {
        char name[] = "/tmp/vst3-discovery-XXXXXX";
        m_path = mkdtemp(name) != nullptr ? name : "";
        const std::string binary =
            std::string(ORVIK_VST3_PROBES_DIR) + "/probe_vst3.vst3/Contents/x86_64-linux/probe_vst3.so";
        for (int index = 0; index < kBundles; ++index)
        {
            const std::string stem = "fx" + std::to_string(index);
            const fs::path contents = fs::path(m_path) / ("vendor" + std::to_string(index % 20)) /
                                      (stem + ".vst3") / "Contents/x86_64-linux";
            fs::create_directories(contents);
            fs::copy_file(binary, contents / (stem + ".so"));
        }
    }
    ~CBundleFolder() { fs::remove_all(m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const CBundleFolder& Folder()
{
    static const CBundleFolder folder;
    return folder;
}

void ListModules(benchmark::State& run)
{
    const std::string& folder = Folder().Path();
    std::size_t found = 0;
    for (auto _ : run)
    {
        std::vector<std::string> modules;
        ListVST3Modules(folder.c_str(), modules, nullptr);
        found = modules.size();
    }
    run.counters["modules"] = double(found);
    run.counters["opened"] = double(ProbeVST3GetState()->Names().size());
}
BENCHMARK(ListModules)->Unit(benchmark::kMillisecond);

void SearchForAMissingModule(benchmark::State& run)
{
    const System::CStringList folders = SplitVST3Folders(Folder().Path().c_str());
    const FUID classID(Probes::ProbeAudioClass(0));
    for (auto _ : run)
    {
        CVST3PluginFileChecker checker("/gone/Unknown.vst3", classID);
        std::string found = FindVST3Module(folders, "Unknown.vst3", nullptr, nullptr);
        if (found.empty())
            found = FindVST3Module(folders, "Unknown.vst3", &checker, nullptr);
        benchmark::DoNotOptimize(found);
    }
    run.counters["opened"] = double(ProbeVST3GetState()->Names().size());
}
BENCHMARK(SearchForAMissingModule)->Unit(benchmark::kMillisecond);
} // namespace
