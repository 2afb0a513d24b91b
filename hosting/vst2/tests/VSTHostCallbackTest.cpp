#include "hosting/vst2/VSTHostCallback.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IMessageLog.h"
#include "hosting/modules/PluginModule.h"
#include "hosting/vst2/CVSTAdapterLink.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "hosting/vst2/tests/CRecordingVSTEffect.h"
#include "plugin/vst2/abi/ERect.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "testsupport/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::Audio::VSTHost;
using namespace Orvik::Audio::VSTHost::Testing;
using namespace OrvikExt::VSTPlugin;

namespace
{
std::intptr_t Ask(AEffect* effect, std::int32_t opcode, std::int32_t index = 0, void* ptr = nullptr)
{
    return VSTHostCallback(effect, opcode, index, 0, ptr, 0.0f);
}
} // namespace

// The answers that do not depend on an adapter, for a null effect as for a
// ready one.
TEST(VSTHostCallbackTest, FixedAnswers)
{
    CProbeModule probe("probe_effect");
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    for (AEffect* effect : {static_cast<AEffect*>(nullptr), adapter->GetCaller().GetEffect()})
    {
        EXPECT_EQ(Ask(effect, audioMasterVersion), 2400);
        EXPECT_EQ(Ask(effect, audioMasterGetVendorVersion), 1000);
        EXPECT_EQ(Ask(effect, audioMasterGetLanguage), kVstLangEnglish);
        EXPECT_EQ(Ask(effect, audioMasterSizeWindow), 1);
        char text[80];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(Ask(effect, audioMasterGetVendorString, 0, text), 0);
        EXPECT_STREQ(text, "Tarnwell Audio");
        EXPECT_EQ(Ask(effect, audioMasterGetProductString, 0, text), 0);
        EXPECT_STREQ(text, "Tarnwell's VST Host");
        EXPECT_EQ(Ask(effect, audioMasterGetVendorString), 0) << "null buffer";
        const std::pair<const char*, std::intptr_t> canDo[] = {
            {"sizeWindow", 1},          {"SizeWindow", 0},
            {"sendVstEvents", 1},       {"sendVstMidiEvent", 1},
            {"receiveVstMidiEvent", 1}, {"receiveVstEvents", 1},
            {"shellCategory", 1},       {"sendVstTimeInfo", 1},
            {"openFileSelector", 0},    {"", 0},
        };
        for (const auto& [capability, answer] : canDo)
            EXPECT_EQ(Ask(effect, audioMasterCanDo, 0, const_cast<char*>(capability)), answer) << capability;
        EXPECT_EQ(Ask(effect, audioMasterCanDo), 0);
        for (std::int32_t opcode : std::initializer_list<std::int32_t>{
                 audioMasterIdle, audioMasterIOChanged, audioMasterGetInputLatency, audioMasterOfflineStart,
                 audioMasterVendorSpecific, audioMasterGetDirectory, audioMasterUpdateDisplay,
                 audioMasterOpenFileSelector, 47, 1000})
            EXPECT_EQ(Ask(effect, opcode), 0) << opcode;
        for (std::int32_t index : {-1, 3})
        {
            EXPECT_EQ(Ask(effect, audioMasterAutomate, index), 0);
            EXPECT_EQ(Ask(effect, audioMasterBeginEdit, index), 0);
            EXPECT_EQ(Ask(effect, audioMasterEndEdit, index), 0);
        }
    }
}

// A ready adapter's processor answers the rate, block size, process level and
// time information; before it, the defaults.
TEST(VSTHostCallbackTest, ReadyAdaptersAnswerFromTheirProcessor)
{
    CProbeModule probe("probe_effect");
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    AEffect* effect = adapter->GetCaller().GetEffect();
    EXPECT_EQ(Ask(nullptr, audioMasterGetSampleRate), 44100);
    EXPECT_EQ(Ask(nullptr, audioMasterGetBlockSize), 512);
    EXPECT_EQ(Ask(nullptr, audioMasterGetTime), 0);
    EXPECT_EQ(Ask(effect, audioMasterGetSampleRate), 44100) << "the processor's initial rate";
    EXPECT_EQ(Ask(effect, audioMasterGetBlockSize), 1024);
    Orvik::Audio::DSP::ProcessingSetup setup;
    setup.maxBlockSize = 256;
    setup.offline = true;
    adapter->GetProcessor().Prepare(48000.0, setup);
    EXPECT_EQ(Ask(effect, audioMasterGetSampleRate), 48000);
    EXPECT_EQ(Ask(effect, audioMasterGetBlockSize), 256);
    EXPECT_EQ(Ask(effect, audioMasterGetCurrentProcessLevel), kVstProcessLevelOffline);
    auto* info = reinterpret_cast<const VstTimeInfo*>(Ask(effect, audioMasterGetTime));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Ask(effect, audioMasterProcessEvents), 0) << "no list";
}

namespace
{
// An in-process effect with an editor that asks the host for a new editor
// size while its editor closes and while it closes itself.
struct CClosingEffect
{
    CClosingEffect()
    {
        effect.magic = kEffectMagic;
        effect.dispatcher = &Dispatch;
        effect.flags = effFlagsHasEditor;
        effect.object = this;
    }
    static std::intptr_t Dispatch(AEffect* e, std::int32_t opcode, std::int32_t, std::intptr_t, void* ptr,
                                  float)
    {
        auto& self = *static_cast<CClosingEffect*>(e->object);
        if (opcode == effEditGetRect)
        {
            *static_cast<ERect**>(ptr) = &self.rect;
            return 1;
        }
        if (opcode == effEditClose)
            self.editCloseAnswer = VSTHostCallback(e, audioMasterSizeWindow, 640, 480, nullptr, 0.0f);
        if (opcode == effClose)
            self.closeAnswer = VSTHostCallback(e, audioMasterSizeWindow, 640, 480, nullptr, 0.0f);
        return 0;
    }

    AEffect effect{};
    ERect rect{0, 0, 300, 400};
    std::intptr_t editCloseAnswer = -1;
    std::intptr_t closeAnswer = -1;
};

struct CEventCounter : public Orvik::Core::ICommand
{
    void Execute() override { ++events; }
    int events = 0;
};
} // namespace

// Releasing an adapter closes its shown editor, then the effect: sizes the
// effect sends meanwhile are refused with 0 and change nothing.
TEST(VSTHostCallbackTest, SizesSentWhileTheAdapterClosesAreRefused)
{
    CClosingEffect closing;
    CEventCounter sizeChanges;
    {
        CVSTPluginAdapter adapter(&closing.effect, nullptr, "closing");
        CVSTEditorAdapter* editor = adapter.GetEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->Open(reinterpret_cast<void*>(std::uintptr_t(0x1234))));
        EXPECT_EQ(editor->GetSize(), Orvik::Core::C2DSize(400, 300));
        editor->GetSizeChangedEvent().AddListener(&sizeChanges);
    }
    EXPECT_EQ(closing.editCloseAnswer, 0);
    EXPECT_EQ(closing.closeAnswer, 0);
    EXPECT_EQ(sizeChanges.events, 1) << "only the closed editor's 0 x 0";
}

namespace
{
using TestSupport::WaitFor;

// The effects loaded from now on keep a thread calling the host after
// effClose, until released.
void CallAfterClose(CProbeModule& probe)
{
    probe.state->releaseLateThread = false;
    probe.state->lateRounds = 0;
    probe.state->lateAnswersNotDefault = 0;
    probe.Config().hostThread = true;
    probe.Config().hostCallsAfterClose = true;
}
} // namespace

// An effect whose thread still calls the host after effClose (it signals the
// thread and does not join it, and keeps its record until the thread ends),
// while a second instance keeps the module mapped: once the adapter is gone
// the calls get the host's defaults.
TEST(VSTHostCallbackTest, HostCallsAfterEffCloseGetTheDefaults)
{
    CProbeModule probe("probe_effect");
    std::unique_ptr<CVSTPluginAdapter> second = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(second, nullptr);
    CallAfterClose(probe);
    probe.Config().flags |= effFlagsHasEditor;
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    Orvik::Audio::DSP::ProcessingSetup setup;
    setup.maxBlockSize = 64;
    adapter->GetProcessor().Prepare(48000.0, setup);
    const int rounds = probe.state->hostThreadRounds.load();
    ASSERT_TRUE(WaitFor([&] { return probe.state->hostThreadRounds.load() > rounds + 10; }));

    adapter.reset();
    probe.state->releaseLateThread = true;
    ASSERT_TRUE(WaitFor([&] { return probe.state->lateThreads.load() == 0; }));
    EXPECT_EQ(probe.state->lateRounds.load(), probe.state->lateRoundsWanted);
    EXPECT_EQ(probe.state->lateAnswersNotDefault.load(), 0);
    EXPECT_EQ(Ask(second->GetCaller().GetEffect(), audioMasterGetBlockSize), 1024)
        << "the second one answers";
}

// Instances loaded and released one after another reuse one link record.
TEST(VSTHostCallbackTest, LinkRecordsAreReused)
{
    CProbeModule probe("probe_effect");
    std::unique_ptr<CVSTPluginAdapter> kept = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(kept, nullptr);
    LoadVSTPlugin(probe.path.c_str(), 0).reset();
    const int records = CVSTAdapterLink::CountRecords();
    for (int k = 0; k < 20; ++k)
    {
        std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(Ask(adapter->GetCaller().GetEffect(), audioMasterGetBlockSize), 1024);
    }
    EXPECT_EQ(CVSTAdapterLink::CountRecords(), records);
}

namespace
{
// Holds the effect's thread inside the host callback while armed.
class CBlockingListener : public Orvik::Core::ICommand
{
public:
    void Execute() override
    {
        if (!armed.load())
            return;
        entered = true;
        while (armed.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> armed{false};
    std::atomic<bool> entered{false};
};

class CAdapterLines : public Orvik::Core::IMessageLog
{
public:
    void Log(int, const char* text, unsigned) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};
} // namespace

// A host call still in flight a second after effClose (held in a listener):
// the adapter lets go without freeing what the call reaches, with one line,
// and the call and those after it end safely.
TEST(VSTHostCallbackTest, ACallStillInFlightAfterTheBoundKeepsWhatItReaches)
{
    CProbeModule probe("probe_effect");
    CallAfterClose(probe);
    probe.Config().numParams = 1;
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    CAdapterLines log;
    adapter->SetMessageLog(&log);
    CBlockingListener listener;
    CVSTHostParamAdapter* param = adapter->GetProcessor().GetHostParams().Find(0);
    param->GetBeginCaptureEvent().AddListener(&listener);
    listener.armed = true;
    ASSERT_TRUE(WaitFor([&] { return listener.entered.load(); }));

    const auto start = std::chrono::steady_clock::now();
    adapter.reset();
    EXPECT_GE(std::chrono::steady_clock::now() - start, CVSTPluginAdapter::kCallsInFlightBound);
    const std::vector<std::string> kept = {
        "The plug-in \"Probe\" still calls the host a second after it was closed: it stays in memory."};
    EXPECT_EQ(log.lines, kept);
    listener.armed = false;
    probe.state->releaseLateThread = true;
    ASSERT_TRUE(WaitFor([&] { return probe.state->lateThreads.load() == 0; }));
    EXPECT_EQ(probe.state->lateAnswersNotDefault.load(), 0);
    param->GetBeginCaptureEvent().RemoveAllOf(&listener);
    // The thread has ended: the test lets go of the module load the adapter kept.
    Orvik::Audio::PluginHost::PluginModule module =
        Orvik::Audio::PluginHost::LoadPluginModule(probe.path.c_str());
    ASSERT_EQ(Orvik::Audio::PluginHost::CountModuleLoads(module), 2u);
    Orvik::Audio::PluginHost::FreePluginModule(module);
    Orvik::Audio::PluginHost::FreePluginModule(module);
}

namespace
{
// A host call made on a thread of its own and held open until released:
// taken at once, or (untilCleared) the first one that no longer reaches the
// processor.
class CHeldCall
{
public:
    explicit CHeldCall(AEffect* effect, bool untilCleared = false)
        : m_thread([this, effect, untilCleared] { Run(effect, untilCleared); })
    {
        EXPECT_TRUE(WaitFor([&] { return held.load(); }));
    }
    ~CHeldCall()
    {
        m_release = true;
        m_thread.join();
    }
    CHeldCall(const CHeldCall&) = delete;
    CHeldCall& operator=(const CHeldCall&) = delete;

    std::atomic<bool> held{false};
    std::atomic<bool> reached{false};

private:
    void Run(AEffect* effect, bool untilCleared)
    {
        for (;;)
        {
            const CVSTAdapterLink::CCall call(effect);
            if (untilCleared && call.GetProcessor())
            {
                std::this_thread::yield();
                continue;
            }
            reached = call.GetProcessor() != nullptr;
            held = true;
            while (!m_release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
    }

    std::atomic<bool> m_release{false};
    std::thread m_thread;
};
} // namespace

// A call of an effect whose record went to another effect since: the other
// adapter's close neither waits for it, nor logs, nor keeps anything, and
// its record goes to the next instance.
TEST(VSTHostCallbackTest, AReusedRecordsCloseDoesNotWaitForTheEarlierOwnersCalls)
{
    CRecordingVSTEffect first(1, 1);
    CRecordingVSTEffect second(1, 1);
    CRecordingVSTEffect third(1, 1);
    std::make_unique<CVSTPluginAdapter>(&first.effect, nullptr, "first").reset();
    auto adapter = std::make_unique<CVSTPluginAdapter>(&second.effect, nullptr, "second");
    ASSERT_EQ(second.effect.resvd1, first.effect.resvd1) << "the record is reused";
    CAdapterLines log;
    adapter->SetMessageLog(&log);
    {
        const CHeldCall late(&first.effect);
        EXPECT_FALSE(late.reached.load());
        adapter.reset();
        EXPECT_EQ(log.lines, std::vector<std::string>());
    }
    adapter = std::make_unique<CVSTPluginAdapter>(&third.effect, nullptr, "third");
    EXPECT_EQ(third.effect.resvd1, first.effect.resvd1) << "the record was not kept";
}

// A close waits for a call that took the processor before the record was
// cleared, and not for one that began after the clear and is still running.
TEST(VSTHostCallbackTest, ACloseDoesNotWaitForCallsThatFindTheRecordCleared)
{
    CRecordingVSTEffect effect(1, 1);
    auto adapter = std::make_unique<CVSTPluginAdapter>(&effect.effect, nullptr, "cleared");
    CAdapterLines log;
    adapter->SetMessageLog(&log);
    CBlockingListener listener;
    adapter->GetProcessor().GetHostParams().Find(0)->GetBeginCaptureEvent().AddListener(&listener);
    listener.armed = true;
    std::thread before([&] { VSTHostCallback(&effect.effect, audioMasterBeginEdit, 0, 0, nullptr, 0.0f); });
    ASSERT_TRUE(WaitFor([&] { return listener.entered.load(); }));

    std::atomic<bool> closed{false};
    std::thread closing(
        [&]
        {
            adapter.reset();
            closed = true;
        });
    {
        const CHeldCall after(&effect.effect, true);
        EXPECT_FALSE(closed.load()) << "the call that took the processor is still running";
        listener.armed = false;
        EXPECT_TRUE(WaitFor([&] { return closed.load(); })) << "while the later call still runs";
    }
    closing.join();
    before.join();
    EXPECT_EQ(log.lines, std::vector<std::string>());
}

// A call of the earlier owner that runs on the closing thread itself (an
// adapter released from inside a host call) ends after the record went to
// another effect: the new owner's close still waits for its own calls.
TEST(VSTHostCallbackTest, AnEarlierOwnersOwnCallEndingLateLeavesTheNextOwnersCountAlone)
{
    CRecordingVSTEffect first(1, 1);
    CRecordingVSTEffect second(1, 1);
    auto adapter = std::make_unique<CVSTPluginAdapter>(&first.effect, nullptr, "first");
    {
        const CVSTAdapterLink::CCall own(&first.effect);
        ASSERT_NE(own.GetProcessor(), nullptr);
        adapter.reset();
        adapter = std::make_unique<CVSTPluginAdapter>(&second.effect, nullptr, "second");
        ASSERT_EQ(second.effect.resvd1, first.effect.resvd1);
    }
    CAdapterLines log;
    adapter->SetMessageLog(&log);
    CBlockingListener listener;
    adapter->GetProcessor().GetHostParams().Find(0)->GetBeginCaptureEvent().AddListener(&listener);
    listener.armed = true;
    std::thread running([&] { VSTHostCallback(&second.effect, audioMasterBeginEdit, 0, 0, nullptr, 0.0f); });
    ASSERT_TRUE(WaitFor([&] { return listener.entered.load(); }));
    std::atomic<bool> closed{false};
    std::thread closing(
        [&]
        {
            adapter.reset();
            closed = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed.load()) << "the close waits for the call that took the processor";
    listener.armed = false;
    closing.join();
    running.join();
    EXPECT_EQ(log.lines, std::vector<std::string>());
}

// Five instances, one after another, each with four threads that go on
// calling the host back to back after effClose (the earlier instances' still
// running while the later ones close on the same record): no close keeps
// anything or logs, and every late call gets the defaults. The close times
// are printed.
TEST(VSTHostCallbackTest, ClosesWithFourThreadsCallingAfterEffCloseKeepNothing)
{
    CProbeModule probe("probe_effect");
    CallAfterClose(probe);
    probe.Config().hostThreads = 4;
    CAdapterLines log;
    LoadVSTPlugin(probe.path.c_str(), 0).reset();
    const int records = CVSTAdapterLink::CountRecords();
    std::vector<double> closeMilliseconds;
    for (int instance = 0; instance < 5; ++instance)
    {
        std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
        ASSERT_NE(adapter, nullptr);
        adapter->SetMessageLog(&log);
        const int rounds = probe.state->hostThreadRounds.load();
        ASSERT_TRUE(WaitFor([&] { return probe.state->hostThreadRounds.load() > rounds + 40; }));
        const auto start = std::chrono::steady_clock::now();
        adapter.reset();
        closeMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    probe.state->releaseLateThread = true;
    ASSERT_TRUE(WaitFor([&] { return probe.state->lateThreads.load() == 0; }));

    EXPECT_EQ(log.lines, std::vector<std::string>());
    EXPECT_EQ(CVSTAdapterLink::CountRecords(), records) << "every record went back to the free list";
    EXPECT_EQ(probe.state->lateAnswersNotDefault.load(), 0);
    Orvik::Audio::PluginHost::PluginModule module =
        Orvik::Audio::PluginHost::LoadPluginModule(probe.path.c_str());
    EXPECT_EQ(Orvik::Audio::PluginHost::CountModuleLoads(module), 1u) << "no instance kept its module";
    Orvik::Audio::PluginHost::FreePluginModule(module);
    std::string times;
    for (double milliseconds : closeMilliseconds)
        times += " " + std::to_string(milliseconds);
    std::printf("close times (ms):%s\n", times.c_str());
}
