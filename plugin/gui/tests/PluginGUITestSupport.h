#pragma once

#include "plugin/CGUIConnections.h"
#include "plugin/IAudioEngineControl.h"
#include "plugin/ICpuMeter.h"
#include "plugin/ITransportControl.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/containers/IVector.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/ICommand.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "skin/parser/skinmodel/CSkinModel.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "testsupport/CManualTimerProvider.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
// A list of objects owned elsewhere, seen through I.
template <class I> class TObjects : public virtual Containers::IVector<I>
{
public:
    int GetCount() const override { return static_cast<int>(items.size()); }
    // The index is not checked; it has to lie between 0 and GetCount() - 1.
    const I* GetAt(int index) const override { return items[index]; }
    I* GetAt(int index) override { return items[index]; }

    std::vector<I*> items;
};

// A command that counts its runs and may run a callable.
class CCounter : public Core::ICommand
{
public:
    CCounter() = default;
    explicit CCounter(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override
    {
        // Counted before the call, so a callable that reads count during the first run sees 1, not
        // 0.
        ++count;
        // A default-made counter holds an empty function, and calling that would throw
        // std::bad_function_call.
        if (m_call)
        {
            m_call();
        }
    }

    int count = 0;

private:
    std::function<void()> m_call;
};

// Appends a word to a log each time it runs.
class CLogger : public Core::ICommand
{
public:
    CLogger(std::vector<std::string>& log, std::string word) : m_log(log), m_word(std::move(word)) {}
    void Execute() override { m_log.push_back(m_word); }

private:
    // A reference lets several loggers share one log and so show the order in which they ran; the
    // log has to outlive them.
    std::vector<std::string>& m_log;
    std::string m_word;
};

class CFakeTransport : public virtual ITransportControl
{
public:
    bool IsPlaying() const override { return playing; }
    void SetPlaying(bool value) override { playing = value; }
    Core::IEventProvider& GetPlayingChangedEvent() override { return playingChanged; }
    bool IsRecording() const override { return recording; }
    void SetRecording(bool value) override { recording = value; }
    Core::IEventProvider& GetRecordingChangedEvent() override { return recordingChanged; }
    std::int64_t GetPosition() const override { return position; }
    void SetPosition(std::int64_t value) override { position = value; }
    double GetTempo() const override { return tempo; }
    void SetTempo(double value) override { tempo = value; }
    Core::IEventProvider& GetTempoChangedEvent() override { return tempoChanged; }
    int GetTimeSignatureTop() const override { return top; }
    void SetTimeSignatureTop(int value) override { top = value; }
    int GetTimeSignatureBottom() const override { return bottom; }
    void SetTimeSignatureBottom(int value) override { bottom = value; }
    Core::IEventProvider& GetTimeSignatureChangedEvent() override { return signatureChanged; }

    bool playing = false;
    bool recording = false;
    std::int64_t position = 0;
    double tempo = 120.0;
    // Top and bottom start unequal, so code that swaps them shows 8/3 instead of 3/8.
    int top = 3;
    int bottom = 8;
    Core::CEventProvider playingChanged;
    Core::CEventProvider recordingChanged;
    Core::CEventProvider tempoChanged;
    Core::CEventProvider signatureChanged;
};

class CFakeEngine : public virtual IAudioEngineControl
{
public:
    bool IsRunning() const override { return running; }
    void SetRunning(bool value) override { running = value; }
    Core::IEventProvider& GetRunningChangedEvent() override { return runningChanged; }
    ITransportControl* GetTransportControl() override { return transport; }

    bool running = true;
    // Null until a test sets it, which stands for an engine that offers no transport.
    ITransportControl* transport = nullptr;
    Core::CEventProvider runningChanged;
};

class CFakeCpuMeter : public virtual ICpuMeter
{
public:
    double GetCpuLoad() const override { return load; }
    double GetCpuPeak() const override { return peak; }

    double load = 0.25;
    double peak = 0.5;
};

// A skin model on a hand-ticked timer.
struct CModelHarness
{
    CModelHarness() : model(&timers, &invoker, nullptr, nullptr) {}

    Runtime::IDynamicObject* Find(const char* name) { return model.GetObjectsDictionary()->Find(name); }
    // Gives null for an unknown name. Otherwise the object itself is asked for the interface by
    // type id, and the cast just gives the answer its type.
    template <class I> I* FindAs(const char* name)
    {
        Runtime::IDynamicObject* object = Find(name);
        return object != nullptr ? static_cast<I*>(object->GetInterface(Runtime::TTypeIdentity<I>::Id))
                                 : nullptr;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // The iterator from GetNames() is owned here and deleted on return; the names are copied
        // into strings, so the result does not depend on it.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(
            model.GetObjectsDictionary()->GetNames());
        for (iterator->Reset(); !iterator->IsDone(); iterator->Next())
        {
            names.emplace_back(iterator->GetValue());
        }
        return names;
    }

    // The timers and the invoker stand before the model because it is constructed with their
    // addresses. Members are destroyed in reverse order, so the model goes first, while both still
    // exist.
    TestSupport::CManualTimerProvider timers;
    TestSupport::CQueueThreadInvoker invoker;
    AppEngine::CSkinModel model;
};
} // namespace Orvik::Audio::Plugin::Testing
