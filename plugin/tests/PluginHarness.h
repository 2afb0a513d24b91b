#pragma once

#include "plugin/CAudioPluginInternalsBase.h"
#include "plugin/tests/CTestFilter.h"

#include "datamodel/objects/CParamInfo.h"
#include "dsp/tests/StreamBuffers.h"
#include "system/CMTEventProvider.h"
#include "testsupport/CManualTimerProvider.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
// A host parameter as the wrapper's adapter would be: a value and gestures,
// recording the calls that would reach the host and the threads they came on.
class CFakeHostAdapter : public virtual DataModel::ICaptureParam
{
public:
    explicit CFakeHostAdapter(const DataModel::Objects::IConstParamInfo& info)
        : value(info.GetDefaultValue()), m_info(info)
    {
    }

    double GetValue() const override { return value.load(); }
    void SetValue(double x) override
    {
        value.store(x);
        ++sets;
        Record();
        m_changed.Notify();
    }
    void SetValueFromText(const char*) override {}
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override { return nullptr; }
    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return captured.load(); }
    void BeginCapture() override
    {
        if (!captured.exchange(true))
        {
            ++begins;
        }
        Record();
    }
    void EndCapture() override
    {
        if (captured.exchange(false))
        {
            ++ends;
        }
        Record();
    }

    std::atomic<double> value;
    std::atomic<bool> captured{false};
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    std::atomic<int> sets{0};
    // Calls made on a thread other than the one that built the adapter.
    std::atomic<int> foreignCalls{0};
    std::atomic<bool> onLoopThread{false};
    System::CMessageLoopThread* loop = nullptr;

private:
    void Record()
    {
        if (std::this_thread::get_id() != m_builder)
        {
            ++foreignCalls;
        }
        if (loop != nullptr && loop->IsCurrentThread())
        {
            onLoopThread.store(true);
        }
    }

    DataModel::Objects::CParamInfo m_info;
    std::thread::id m_builder = std::this_thread::get_id();
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_begin;
    System::CMTEventProvider m_end;
};

// The wrapper's input adapter list: one adapter per input parameter.
class CFakeHostAdapters : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    explicit CFakeHostAdapters(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos)
    {
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            m_adapters.push_back(std::make_unique<CFakeHostAdapter>(*infos.GetAt(i)));
        }
    }
    int GetCount() const override { return static_cast<int>(m_adapters.size()); }
    const DataModel::ICaptureParam* GetAt(int index) const override { return m_adapters[index].get(); }
    DataModel::ICaptureParam* GetAt(int index) override { return m_adapters[index].get(); }
    CFakeHostAdapter& operator[](int index) { return *m_adapters[index]; }

private:
    std::vector<std::unique_ptr<CFakeHostAdapter>> m_adapters;
};

// A plug-in instance over a CTestFilter, bound to fake host adapters, with
// its periodic commands on a hand-ticked timer provider (or the shared
// thread), and an audio block run as the wrapper runs it.
class CPluginHarness
{
public:
    // Host buffers: as many as the widest configuration (the product's) takes.
    static constexpr int kChannels = 4;
    static constexpr int kMaxBlock = 512;

    // Over a new CTestFilter, or over the given product filter (then filter
    // is null).
    explicit CPluginHarness(bool manualTimers = true, CPluginOptions options = CPluginOptions(),
                            DSP::IFilter* product = nullptr)
        : filter(product == nullptr ? new CTestFilter() : nullptr), m_in(kChannels, kMaxBlock, 0.25f),
          m_out(kChannels, kMaxBlock)
    {
        CPluginDescription description;
        description.filter = product != nullptr ? product : filter;
        description.options = options;
        description.timerProvider = manualTimers ? &timers : nullptr;
        internals = std::make_unique<CAudioPluginInternalsBase>(description, "VST");
        adapters = std::make_unique<CFakeHostAdapters>(internals->GetInputParamsInfo());
        internals->BindHost(adapters.get(), nullptr, &m_afterUpdate);
    }

    // The instance stops its commands before the adapters go.
    ~CPluginHarness() { internals->Shutdown(); }
    CPluginHarness(const CPluginHarness&) = delete;
    CPluginHarness& operator=(const CPluginHarness&) = delete;

    void Prepare(double rate = 48000.0, int maxBlock = kMaxBlock)
    {
        CPluginSetup setup;
        setup.maxBlockSize = maxBlock;
        internals->Prepare(rate, setup);
    }

    // One host block of n samples.
    void Block(int n)
    {
        CAudioPluginInternalsBase& plugin = *internals;
        plugin.UpdateEditCountdowns(n);
        plugin.BeginProcessing();
        plugin.GetBypassManager().SetBypass(false);
        DSP::ProcessContext context;
        context.inputs = &m_in.Streams();
        context.outputs = &m_out.Streams();
        context.samples = n;
        context.variations = plugin.BeginBlockParamChanges(n);
        plugin.GetBypassManager().ProcessBlock(context);
        plugin.EndBlockOutputSync(n);
        plugin.ReleaseBlockParamChanges();
        plugin.PublishOutputsLocked();
        plugin.RefreshOutputs(false);
        plugin.EndProcessing(n);
    }

    int AfterUpdates() const { return m_afterUpdates.load(); }

    TestSupport::CManualTimerProvider timers;
    CTestFilter* filter;
    std::unique_ptr<CAudioPluginInternalsBase> internals;
    std::unique_ptr<CFakeHostAdapters> adapters;

private:
    void CountAfterUpdate() { ++m_afterUpdates; }

    DSP::Testing::CStreamBuffers m_in;
    DSP::Testing::CStreamBuffers m_out;
    std::atomic<int> m_afterUpdates{0};
    Core::TCommand<CPluginHarness> m_afterUpdate{this, &CPluginHarness::CountAfterUpdate};
};
} // namespace Orvik::Audio::Plugin::Testing
