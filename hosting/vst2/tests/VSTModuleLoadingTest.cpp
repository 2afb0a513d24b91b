/*
 * Loads small probe modules through the VST 2 loader and shell iterator, and checks both what
 * comes back and what a load leaves behind. A typical test configures the probe, loads its module
 * by path, then reads the calls, answers and open-effect count that the probe recorded. The
 * configuration is set before the load because the effect under test is created during it. Failed
 * loads are judged by a null result and the log, and in several tests also by the module's load
 * count returning to zero. Where the order of calls matters, a mark is taken in the probe's record
 * and the calls after it are compared.
 */
#include "foundation/coreutilities/CMemMessageLog.h"
#include "hosting/modules/PluginModule.h"
#include "hosting/tests/CModulePipe.h"
#include "hosting/vst2/CVSTAdapterLink.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTShellIterator.h"
#include "hosting/vst2/VSTLoaderLock.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "testsupport/CTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>

using namespace Orvik::Audio::VSTHost;
using namespace Orvik::Audio::VSTHost::Testing;
using namespace OrvikExt::VSTPlugin;
using Orvik::Audio::PluginHost::CountModuleLoads;
using Orvik::Audio::PluginHost::FreePluginModule;
using Orvik::Audio::PluginHost::LoadPluginModule;
namespace Probes = Orvik::Audio::VSTHost::Probes;

namespace
{
// A log that keeps every line.
class CLines : public Orvik::Core::IMessageLog
{
public:
    // The text is copied into a string, so a line can still be read after the load that logged it
    // has ended. The two numbers passed with it are dropped.
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    // Joins the lines, one per row, so that a failed count check shows what was logged instead.
    std::string All() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
    std::vector<std::string> lines;
};
} // namespace

// Effects that break the record's rules are refused at load: null, one log
// line, the module freed, and an effect with a valid record closed again.
TEST(VSTModuleLoadingTest, BadEffectsGiveNullAndFreeTheModule)
{
    struct Case
    {
        const char* name;
        std::function<void(Probes::ProbeConfig&)> configure;
        // Tells whether effClose is expected after the refusal. With a wrong magic the record is
        // not taken for an effect, so its dispatcher is not called even to close it.
        bool closed;
    };
    // Each case spoils a single field and leaves the rest at the probe's settings, so a refusal
    // can be traced to that one field.
    const Case cases[] = {
        {"magic", [](Probes::ProbeConfig& c) { c.magic = 0x12345678; }, false},
        {"no processReplacing", [](Probes::ProbeConfig& c) { c.hasProcessReplacing = false; }, true},
        {"negative inputs", [](Probes::ProbeConfig& c) { c.numInputs = -1; }, true},
        {"129 outputs", [](Probes::ProbeConfig& c) { c.numOutputs = 129; }, true},
        {"negative programs", [](Probes::ProbeConfig& c) { c.numPrograms = -2; }, true},
        {"2^31-1 parameters", [](Probes::ProbeConfig& c) { c.numParams = 0x7FFFFFFF; }, true},
        {"100001 programs", [](Probes::ProbeConfig& c) { c.numPrograms = 100001; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The magic case leaves one effect open while the cases after it expect 0, so the count
        // has to start afresh with each case's probe.
        CProbeModule probe("probe_effect");
        c.configure(probe.Config());
        CLines log;
        EXPECT_EQ(LoadVSTPlugin(probe.path.c_str(), 0, &log), nullptr);
        ASSERT_EQ(log.lines.size(), 1u) << log.All();
        // Only the common part of the message is compared, so the wording of the particular reason
        // may change without breaking the test.
        EXPECT_NE(log.lines[0].find("is refused"), std::string::npos) << log.lines[0];
        // The probe's own handle is not among the counted loads, so 0 means that the loader gave
        // back the one it took.
        EXPECT_EQ(CountModuleLoads(probe.handle), 0u);
        EXPECT_EQ(probe.state->openEffects, c.closed ? 0 : 1);
        std::vector<std::int32_t> calls = probe.CallsSince(0);
        // For the bad magic the entry itself is the last recorded call, which proves that no
        // opcode was dispatched afterwards. In the other cases effClose comes last, so nothing
        // reaches the effect once it is closed.
        EXPECT_EQ(calls.back(), c.closed ? effClose : Probes::kCallEntry);
    }
    // Bounds themselves are accepted.
    CProbeModule probe("probe_effect");
    // 128 inputs and 100,000 parameters still load, and so does an effect with no programs at all.
    probe.Config().numInputs = 128;
    probe.Config().numOutputs = 98;
    probe.Config().numParams = 100000;
    probe.Config().numPrograms = 0;
    EXPECT_NE(LoadVSTPlugin(probe.path.c_str(), 0), nullptr);
}

// Modules that cannot give an effect: null and the reason in the log.
TEST(VSTModuleLoadingTest, ModulesWithoutAUsableEntryGiveNull)
{
    Orvik::TestSupport::CTempFolder folder;
    std::string text = folder.File("text.so");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(text) << "not a shared object";
    struct Case
    {
        std::string path;
        const char* expected;
    };
    // The module that lacks a dependency is matched by the name of the missing library, not by its
    // own: the log has to pass on the dynamic loader's reason, or a user could not tell what to
    // install.
    const Case cases[] = {
        {CProbeModule::Path("probe_no_entry"), "exports neither"},
        {CProbeModule::Path("probe_null_entry"), "gave no effect"},
        {CProbeModule::Path("probe_throwing_entry"), "threw from its entry"},
        {text, "text.so"},
        {CProbeModule::Path("probe_needs_missing"), "libprobe_missing.so"},
        {folder.File("absent.so"), "absent.so"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        CLines log;
        EXPECT_EQ(LoadVSTPlugin(c.path.c_str(), 0, &log), nullptr);
        ASSERT_EQ(log.lines.size(), 1u) << log.All();
        EXPECT_NE(log.lines[0].find(c.expected), std::string::npos) << log.lines[0];
    }
}

// A module exporting only "main" loads; the entry and effOpen see the
// callback's defaults; the adapter describes the effect.
TEST(VSTModuleLoadingTest, MainOnlyModuleLoadsAndSeesTheDefaultsBeforeReady)
{
    CProbeModule probe("probe_main_only");
    // An empty name makes the adapter fall back to the file name without its folder and extension,
    // which is checked below.
    probe.Config().effectName = "";
    probe.Config().category = kPlugCategRoomFx;
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    // The entry runs before any adapter exists, so these answers cannot come from a processor. The
    // block size shows the difference: 512 here, where a ready adapter of the probe effect answers
    // 1024 until it is prepared.
    EXPECT_EQ(probe.state->entryVersionAnswer, 2400);
    EXPECT_EQ(probe.state->entryCurrentIdAnswer, 0);
    EXPECT_EQ(probe.state->entrySampleRateAnswer, 44100);
    EXPECT_EQ(probe.state->entryBlockSizeAnswer, 512);
    EXPECT_EQ(probe.state->entryTimeAnswer, 0);
    EXPECT_EQ(probe.state->openSizeWindowAnswer, 1);
    EXPECT_STREQ(adapter->GetInfo().GetName(), "probe_main_only") << "named after the file";
    EXPECT_STREQ(adapter->GetInfo().GetVendor(), "Probe maker");
    EXPECT_EQ(adapter->GetInfo().GetCategory(), 9);
    ASSERT_EQ(adapter->GetPresets().GetCount(), 2);
    EXPECT_STREQ(adapter->GetPresets().GetAt(1)->GetName(), "Program 1");
    // Loading already makes calls of its own, so the mark is taken after it. What follows is then
    // exactly what selecting a preset sends: one effSetProgram and nothing around it.
    std::size_t mark = probe.Mark();
    EXPECT_TRUE(adapter->GetPresets().GetAt(1)->Load());
    EXPECT_EQ(probe.CallsSince(mark), std::vector<std::int32_t>{effSetProgram});
    EXPECT_EQ(CountModuleLoads(probe.handle), 1u);
    adapter.reset();
    EXPECT_EQ(CountModuleLoads(probe.handle), 0u);
    EXPECT_EQ(probe.state->openEffects, 0);
}

// Loads of one path share one handle and raise its count, here 1, 2, 1, 0. The flag is set only by
// the load that takes the count up from zero, and each load needs its own free. A null handle
// counts as 0.
TEST(VSTModuleLoadingTest, ModuleLoadsAreCountedPerHandle)
{
    std::string path = CProbeModule::Path("probe_effect");
    bool first = false;
    void* a = LoadPluginModule(path.c_str(), &first);
    EXPECT_TRUE(first);
    void* b = LoadPluginModule(path.c_str(), &first);
    EXPECT_FALSE(first);
    EXPECT_EQ(a, b);
    EXPECT_EQ(CountModuleLoads(a), 2u);
    FreePluginModule(b);
    EXPECT_EQ(CountModuleLoads(a), 1u);
    FreePluginModule(a);
    EXPECT_EQ(CountModuleLoads(a), 0u);
    EXPECT_EQ(CountModuleLoads(nullptr), 0u);
}

// The shell's entry asks which member is wanted and receives it; the
// iterator lists the members in order, a plain module as one entry.
TEST(VSTModuleLoadingTest, ShellsReceiveTheRequestedIdentifierAndListTheirMembers)
{
    CProbeModule shell("probe_shell");
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(shell.path.c_str(), 0x53680002);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(shell.state->entryCurrentIdAnswer, 0x53680002);
    EXPECT_EQ(adapter->GetUniqueID(), 0x53680002);
    // The wanted identifier is shared state that the entry reads through the callback. It has to
    // be back at 0 after the load, or the next module's entry would be told of a member nobody
    // asked for.
    EXPECT_EQ(GetRequestedShellID().load(), 0);
    adapter.reset();
    EXPECT_TRUE(LoadAndCheckVSTPluginID(shell.path.c_str(), 0x53680003));

    std::vector<std::pair<std::int32_t, std::string>> members;
    {
        CVSTShellIterator iterator(shell.path.c_str());
        // Load already stands on the first member, so the loop tests IsDone before it reads and
        // calls Next only afterwards.
        for (iterator.Load(); !iterator.IsDone(); iterator.Next())
            members.emplace_back(iterator.GetCurrentID(), iterator.GetCurrentName());
        iterator.Close();
    }
    EXPECT_EQ(members, (std::vector<std::pair<std::int32_t, std::string>>{{0x53680001, "Shell member 1"},
                                                                          {0x53680002, "Shell member 2"},
                                                                          {0x53680003, "Shell member 3"}}));
    // Covers the adapter, the identifier check and the iterator together: none of them may keep a
    // module load or an open effect.
    EXPECT_EQ(CountModuleLoads(shell.handle), 0u);
    EXPECT_EQ(shell.state->openEffects, 0);

    // A plain module is listed with identifier 0. Its name is the effect's own, or the file's name
    // when the effect gives an empty one.
    for (const char* name : {"Probe", ""})
    {
        CProbeModule plain("probe_effect");
        plain.Config().effectName = name;
        CVSTShellIterator iterator(plain.path.c_str());
        iterator.Load();
        ASSERT_FALSE(iterator.IsDone());
        EXPECT_EQ(iterator.GetCurrentID(), 0);
        EXPECT_EQ(iterator.GetCurrentName(), *name ? name : "probe_effect");
        iterator.Next();
        EXPECT_TRUE(iterator.IsDone());
        // The iterator still exists here, so the effect it opened to read the name must be closed
        // by the end of the walk and not by the destructor.
        EXPECT_EQ(plain.state->openEffects, 0);
    }
}

// A pipe named like a module is refused before the loader would wait on it.
TEST(VSTModuleLoadingTest, APipeNamedLikeAModuleIsRefusedWithoutWaiting)
{
    Orvik::TestSupport::CTempFolder folder;
    // Opening a pipe for reading blocks until a writer comes, so a loader that simply opened the
    // path could hang the host while scanning a folder.
    const Orvik::Audio::PluginHost::Testing::CModulePipe pipe(folder.File("x.so"));
    Orvik::CoreUtilities::CMemMessageLog log;
    EXPECT_TRUE(pipe.EndsWithoutWaiting([&] { EXPECT_EQ(LoadVSTPlugin(pipe.path.c_str(), 0, &log), nullptr); }));
    EXPECT_EQ(log.GetTotalCount(), 1);
    EXPECT_TRUE(pipe.EndsWithoutWaiting(
        [&]
        {
            CVSTShellIterator iterator(pipe.path.c_str());
            iterator.Load();
            EXPECT_TRUE(iterator.IsDone());
        }));
}

// A shell whose list never ends is cut after 1,024 members, and one that
// lists a member again ends there; each cut is one line in the log.
TEST(VSTModuleLoadingTest, ShellWalksEndAfterTheirBoundOrARepeatedMember)
{
    struct SCase
    {
        int members;
        bool repeats;
        std::size_t listed;
    };
    // With -1 the shell goes on naming members and the walk stops at the bound. With 3 and
    // repeats, the member that comes round again is not listed a second time, so the count stays
    // 3.
    for (const SCase& test : {SCase{-1, false, CVSTShellIterator::kMaxShellMembers}, SCase{3, true, 3}})
    {
        CProbeModule shell("probe_shell");
        shell.Config().shellMembers = test.members;
        shell.Config().shellRepeats = test.repeats;
        Orvik::CoreUtilities::CMemMessageLog log;
        CVSTShellIterator iterator(shell.path.c_str(), &log);
        std::size_t listed = 0;
        // The watchdog of a walk that would not end.
        for (iterator.Load(); !iterator.IsDone() && listed <= 5000; iterator.Next())
            ++listed;
        EXPECT_EQ(listed, test.listed) << test.members;
        EXPECT_EQ(log.GetTotalCount(), 1) << test.members;
    }
}

// A dispatcher that throws marks the instance failed: nothing calls it
// again but effClose.
TEST(VSTModuleLoadingTest, AThrowingDispatcherFailsTheInstance)
{
    CProbeModule probe("probe_effect");
    probe.Config().throwingOpcode = effGetVendorString;
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    // The vendor string is asked for during the load, so the throw has already happened here. The
    // load still gives an adapter, not null, and the failure shows only through HasFailed.
    EXPECT_TRUE(adapter->HasFailed());
    std::size_t mark = probe.Mark();
    // Prepare and the preset's Load would normally reach the dispatcher. On a failed instance they
    // must return without doing so, which leaves effClose alone after the mark.
    adapter->GetProcessor().Prepare(48000.0, {});
    adapter->GetPresets().GetAt(0)->Load();
    adapter.reset();
    EXPECT_EQ(probe.CallsSince(mark), std::vector<std::int32_t>{effClose});
}

// Released while running, the effect is switched off before it is closed.
TEST(VSTModuleLoadingTest, ReleasingAStartedEffectStopsItBeforeClosing)
{
    CProbeModule probe("probe_effect");
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    adapter->GetProcessor().Prepare(48000.0, {});
    std::size_t mark = probe.Mark();
    adapter.reset();
    std::vector<std::int32_t> calls = probe.CallsSince(mark);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], effMainsChanged);
    // The mark is an index into the whole record, so calls[mark] there is the same call as
    // calls[0] here. Its value 0 means switching off; 1 would switch the effect on.
    EXPECT_EQ(probe.state->calls[mark].value, 0);
    EXPECT_EQ(calls[1], effClose);
}

// Categories by the effect's answer; a synth flag makes an instrument.
TEST(VSTModuleLoadingTest, CategoriesFollowTheEffectsAnswer)
{
    // 14 is also the answer for a category without a match of its own, such as 99, whereas
    // kPlugCategUnknown has its own code, 13.
    const std::pair<std::int32_t, int> cases[] = {{kPlugCategUnknown, 13},   {kPlugCategEffect, 0},
                                                  {kPlugCategSynth, 1},      {kPlugCategAnalysis, 3},
                                                  {kPlugCategMastering, 4},  {kPlugCategSpacializer, 14},
                                                  {kPlugCategRoomFx, 9},     {kPlugCategShell, 14},
                                                  {kPlugCategGenerator, 12}, {99, 14}};
    CProbeModule probe("probe_effect");
    for (const auto& [answer, code] : cases)
    {
        probe.Config().category = answer;
        std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetInfo().GetCategory(), code) << answer;
    }
    // By its category alone this effect would get 0, as in the table; the synth flag outweighs
    // that and gives 1.
    probe.Config().category = kPlugCategEffect;
    probe.Config().flags |= effFlagsIsSynth;
    EXPECT_EQ(LoadVSTPlugin(probe.path.c_str(), 0)->GetInfo().GetCategory(), 1);
}

// A construction that throws once host calls reach the new instance (no
// memory to describe it), while four threads of the effect call the host:
// the effect is closed, which ends them, the module is let go, and the link
// record goes back for the next instance.
TEST(VSTModuleLoadingTest, AConstructionThatThrowsClosesTheEffectAndLetsGoOfTheModule)
{
    CProbeModule probe("probe_effect");
    probe.Config().hostThread = true;
    probe.Config().hostThreads = 4;
    // One complete load and release first leaves a free link record behind, so the count taken
    // next is a baseline that a later load need not raise.
    LoadVSTPlugin(probe.path.c_str(), 0).reset();
    const int records = CVSTAdapterLink::CountRecords();
    const std::size_t mark = probe.Mark();
    CVSTPluginAdapter::s_constructionFault = [] { throw std::bad_alloc(); };
    EXPECT_THROW(LoadVSTPlugin(probe.path.c_str(), 0), std::bad_alloc);
    // The fault is static and would hit every later construction, so it is taken out at once.
    // EXPECT_THROW does not leave the test on failure, so this line is reached either way.
    CVSTPluginAdapter::s_constructionFault = nullptr;

    const std::vector<std::int32_t> calls = probe.CallsSince(mark);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), effClose);
    EXPECT_EQ(probe.state->openEffects, 0);
    Orvik::Audio::PluginHost::PluginModule module = LoadPluginModule(probe.path.c_str());
    // The count includes the load made just above, so 1 means that the failed construction kept
    // none.
    EXPECT_EQ(CountModuleLoads(module), 1u);
    FreePluginModule(module);
    std::unique_ptr<CVSTPluginAdapter> next = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(next, nullptr);
    // Had the failed instance held on to its record, this load would have needed a new one and the
    // count would be higher by one.
    EXPECT_EQ(CVSTAdapterLink::CountRecords(), records);
}
