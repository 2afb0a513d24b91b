#pragma once

#include "datamodel/CaptureTraits.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/TValue.h"
#include "datamodel/proxies/CopyCaptureInfo.h"
#include "datamodel/proxies/TIConstCaptureObjectProxy.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TextUtilities.h"
#include "system/CCriticalSection.h"
#include "system/CPostedWorkGuard.h"
#include "system/IThreadInvoker.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace Orvik::DataModel
{
// A read-only capture for one thread (the target thread) that stands for a
// capture living on another one (the source thread). It caches the value, the
// value text and the description; fresh data is read, and writes are made,
// synchronously through the source invoker. The listeners it puts on the
// source only set flags and post a wake-up to the target invoker; the proxy
// re-reads lazily and fires its own events on the target thread, from
// UpdateProxyValue. Source events may come from any thread.
//
// Without a target invoker the proxy works in pull mode: nothing is posted,
// and reads (GetValue, GetValueAsText, IsCaptured) serve pending changes and
// fire the proxy's events first.
//
// Every post goes through the proxy's posted-work guard, so posts still
// queued when the proxy goes do nothing. The proxy is created and destroyed
// on its target thread; both block on one command run on the source thread,
// so the source thread must never wait for the target thread (object threads
// only post). The source and both invokers outlive the proxy.
//
// A listener of the proxy may destroy it (a view rebuilt on a value change):
// the proxy then touches nothing of itself, and a read that fired the event
// answers with the source's own value, read on the source thread.
template <class IConstInfo, class CInfo>
class TConstCaptureObjectMTProxy
    : public virtual TIConstCaptureObjectProxy<
          TIConstCaptureObject<typename TCaptureTraits<IConstInfo>::Value, IConstInfo>>
{
public:
    using Value = typename TCaptureTraits<IConstInfo>::Value;
    using IConstCaptureObject = TIConstCaptureObject<Value, IConstInfo>;

    TConstCaptureObjectMTProxy(IConstCaptureObject* source, System::IThreadInvoker* target,
                               System::IThreadInvoker* sourceInvoker)
        : m_target(target), m_sourceInvoker(sourceInvoker), m_source(source),
          m_updateCommand(this, &TConstCaptureObjectMTProxy::Update),
          m_syncCaptureCommand(this, &TConstCaptureObjectMTProxy::SyncCaptureState),
          m_pullValueCommand(this, &TConstCaptureObjectMTProxy::PullValue),
          m_pullTextCommand(this, &TConstCaptureObjectMTProxy::PullValueText),
          m_pullInfoCommand(this, &TConstCaptureObjectMTProxy::PullInfo)
    {
        m_sourceInvoker->InvokeSync(new Command(this, &TConstCaptureObjectMTProxy::ConnectToSource), true);
        if (m_proxyCaptured.load())
        {
            m_beginCapture.Notify();
        }
    }
    TConstCaptureObjectMTProxy(const TConstCaptureObjectMTProxy&) = delete;
    TConstCaptureObjectMTProxy& operator=(const TConstCaptureObjectMTProxy&) = delete;

    // Disconnects on the source thread, then drops the posts still queued;
    // the proxy's listeners are not notified.
    ~TConstCaptureObjectMTProxy() override
    {
        m_sourceInvoker->InvokeSync(new Command(this, &TConstCaptureObjectMTProxy::DisconnectFromSource),
                                    true);
        m_postedWork.Revoke();
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }

    // A string stays valid until the next refresh of the value; an object is
    // the proxy's own clone.
    Value GetValue() const override
    {
        auto& self = Mutable();
        if (m_target == nullptr)
        {
            IConstCaptureObject* const source = m_source;
            System::IThreadInvoker* const sourceInvoker = m_sourceInvoker;
            const Core::CDestroyGuard::Scope alive(self.m_destroyGuard);
            self.Update();
            if (alive.Destroyed())
            {
                return ReadOnSourceThread(*source, *sourceInvoker);
            }
        }
        self.RefreshValue();
        return m_value.GetValue();
    }

    // In push mode the description is refreshed only by UpdateProxyValue.
    const IConstInfo& GetInfo() const override
    {
        if (m_target == nullptr)
        {
            Mutable().RefreshInfo();
        }
        return m_info;
    }

    char* GetValueAsText() const override
    {
        auto& self = Mutable();
        if (m_target == nullptr)
        {
            IConstCaptureObject* const source = m_source;
            System::IThreadInvoker* const sourceInvoker = m_sourceInvoker;
            const Core::CDestroyGuard::Scope alive(self.m_destroyGuard);
            self.Update();
            if (alive.Destroyed())
            {
                return TextOnSourceThread(*source, *sourceInvoker);
            }
        }
        self.RefreshValueText();
        return CoreUtilities::DuplicateString(m_text.GetCString());
    }

    bool IsCaptured() const override
    {
        if (m_target == nullptr)
        {
            return Mutable().PublishCaptureState();
        }
        return m_proxyCaptured.load();
    }

    void UpdateProxyValue() override { Update(); }

    void SetUpdateEnabled(bool enabled) override
    {
        m_lock.Lock();
        m_updateEnabled.store(enabled);
        m_lock.Unlock();
    }

protected:
    using Command = Core::TCommand<TConstCaptureObjectMTProxy>;

    // Pulls the value when it is stale (and updates are enabled).
    void RefreshValue() { Refresh(m_valueStale, m_pullValueCommand); }

    // Source thread: the source's current value into the cache.
    void PullValue()
    {
        // Cleared first, so a change that comes meanwhile marks it again.
        m_valueStale.store(false);
        m_value.SetValue(m_source->GetValue());
    }

    // Target thread: stores a value written through the proxy; true when it
    // changes the cache.
    bool StoreValue(Value value)
    {
        if (m_value.Equals(value))
        {
            return false;
        }
        m_value.SetValue(value);
        return true;
    }

    Value CachedValue() const { return m_value.GetValue(); }
    void StoreText(const char* text) { m_text = text; }
    const char* CachedText() const { return m_text.GetCString(); }
    void MarkTextStale() { m_textStale.store(true); }
    void NotifyValueChanged() { m_valueChanged.Notify(); }

    // Target thread: sets the proxy's gesture state and returns the previous one.
    bool ExchangeProxyCaptured(bool captured) { return m_proxyCaptured.exchange(captured); }
    void NotifyBeginCapture() { m_beginCapture.Notify(); }
    void NotifyEndCapture() { m_endCapture.Notify(); }

    System::IThreadInvoker& SourceInvoker() const { return *m_sourceInvoker; }
    Core::CDestroyGuard& DestroyGuard() { return m_destroyGuard; }

    // Source thread: value changes raised on this thread while the proxy
    // writes the source are its own echo and post nothing.
    void BeginPush() { m_pushingThread.store(std::this_thread::get_id()); }
    void EndPush() { m_pushingThread.store(std::thread::id()); }

private:
    using Holder = Core::TValue<Value, Core::CEventProvider, typename TCaptureTraits<IConstInfo>::Equals>;

    // The cached description, with its notification open to the proxy.
    class CCachedInfo : public CInfo
    {
    public:
        using CInfo::NotifyChanged;
    };

    TConstCaptureObjectMTProxy& Mutable() const { return const_cast<TConstCaptureObjectMTProxy&>(*this); }

    void ConnectToSource()
    {
        m_beginListener = new Command(this, &TConstCaptureObjectMTProxy::OnSourceBeginCapture);
        m_source->GetBeginCaptureEvent().AddListener(m_beginListener);
        m_endListener = new Command(this, &TConstCaptureObjectMTProxy::OnSourceEndCapture);
        m_source->GetEndCaptureEvent().AddListener(m_endListener);
        m_valueListener = new Command(this, &TConstCaptureObjectMTProxy::OnSourceValueChanged);
        m_source->GetValueChangedEvent().AddListener(m_valueListener);
        m_infoListener = new Command(this, &TConstCaptureObjectMTProxy::OnSourceInfoChanged);
        m_source->GetInfo().GetEventProvider().AddListener(m_infoListener);
        PullValue();
        PullInfo();
        const bool captured = m_source->IsCaptured();
        m_proxyCaptured.store(captured);
        m_sourceCaptured.store(captured);
    }

    void DisconnectFromSource()
    {
        m_source->GetBeginCaptureEvent().RemoveListener(m_beginListener, true);
        m_source->GetEndCaptureEvent().RemoveListener(m_endListener, true);
        m_source->GetValueChangedEvent().RemoveListener(m_valueListener, true);
        m_source->GetInfo().GetEventProvider().RemoveListener(m_infoListener, true);
    }

    // Source listeners: flags and posts only, so they may run on any thread
    // but the audio thread (a post allocates its guard wrapper).
    void OnSourceValueChanged()
    {
        m_textStale.store(true);
        m_valueNotificationPending.store(true);
        m_valueStale.store(true);
        if (m_pushingThread.load() != std::this_thread::get_id())
        {
            Post(m_updateCommand);
        }
    }

    void OnSourceInfoChanged()
    {
        m_infoStale.store(true);
        m_infoNotificationPending.store(true);
        Post(m_updateCommand);
    }

    void OnSourceBeginCapture()
    {
        m_sourceCaptured.store(true);
        if (!m_proxyCaptured.load())
        {
            Post(m_syncCaptureCommand);
        }
    }

    void OnSourceEndCapture()
    {
        m_sourceCaptured.store(false);
        if (m_proxyCaptured.load())
        {
            Post(m_syncCaptureCommand);
        }
    }

    void Post(Core::ICommand& command)
    {
        if (m_target != nullptr)
        {
            m_target->InvokeAsync(m_postedWork.Wrap(&command, false), true);
        }
    }

    // Target thread: a begin and an end that both came before this runs
    // cancel out.
    void SyncCaptureState() { PublishCaptureState(); }

    // Returns the gesture state it published, also to a caller whose proxy
    // a listener destroyed.
    bool PublishCaptureState()
    {
        const bool captured = m_sourceCaptured.load();
        if (captured == m_proxyCaptured.load())
        {
            return captured;
        }
        m_proxyCaptured.store(captured);
        if (captured)
        {
            m_beginCapture.Notify();
        }
        else
        {
            m_endCapture.Notify();
        }
        return captured;
    }

    // Target thread: one value event and one description event for any
    // number of source changes; both fire under the lock. A listener that
    // destroys the proxy ends it; the lock lets go of itself as it goes.
    void Update()
    {
        const Core::CDestroyGuard::Scope alive(m_destroyGuard);
        m_lock.Lock();
        if (m_updateEnabled.load())
        {
            if (m_valueNotificationPending.exchange(false))
            {
                m_valueChanged.Notify();
                if (alive.Destroyed())
                {
                    return;
                }
            }
            if (m_infoNotificationPending.exchange(false))
            {
                RefreshInfo();
                m_info.NotifyChanged();
                if (alive.Destroyed())
                {
                    return;
                }
            }
        }
        m_lock.Unlock();
    }

    // The value the destroyed proxy stood for, from the source itself.
    static Value ReadOnSourceThread(IConstCaptureObject& source, System::IThreadInvoker& sourceInvoker)
    {
        using Stored = std::conditional_t<std::is_reference_v<Value>,
                                          std::reference_wrapper<std::remove_reference_t<Value>>, Value>;
        std::optional<Stored> read;
        CSourceCall call([&] { read.emplace(source.GetValue()); });
        sourceInvoker.InvokeSync(&call, false);
        return *read;
    }

    static char* TextOnSourceThread(IConstCaptureObject& source, System::IThreadInvoker& sourceInvoker)
    {
        char* text = nullptr;
        CSourceCall call([&] { text = source.GetValueAsText(); });
        sourceInvoker.InvokeSync(&call, false);
        return text;
    }

    // A read run once on the source thread.
    class CSourceCall : public Core::ICommand
    {
    public:
        explicit CSourceCall(std::function<void()> read) : m_read(std::move(read)) {}
        void Execute() override { m_read(); }

    private:
        std::function<void()> m_read;
    };

    void RefreshValueText() { Refresh(m_textStale, m_pullTextCommand); }
    void RefreshInfo() { Refresh(m_infoStale, m_pullInfoCommand); }

    void Refresh(const std::atomic<bool>& stale, Core::ICommand& pull)
    {
        if (!stale.load())
        {
            return;
        }
        m_lock.Lock();
        if (m_updateEnabled.load())
        {
            m_sourceInvoker->InvokeSync(&pull, false);
        }
        m_lock.Unlock();
    }

    void PullValueText()
    {
        m_textStale.store(false);
        m_text.Attach(m_source->GetValueAsText());
    }

    // The copy fires nothing; Update notifies once afterwards.
    void PullInfo()
    {
        m_infoStale.store(false);
        auto& provider = dynamic_cast<Core::CEventProvider&>(m_info.GetEventProvider());
        provider.SetEnabled(false);
        CopyCaptureInfo(m_info, m_source->GetInfo());
        m_info.AttachMetaData(m_source->GetInfo().GetMetaData(), false);
        provider.SetEnabled(true);
    }

    Core::CDestroyGuard m_destroyGuard;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    System::IThreadInvoker* const m_target;
    System::IThreadInvoker* const m_sourceInvoker;
    Holder m_value;
    CCachedInfo m_info;
    std::atomic<bool> m_valueStale{true};
    std::atomic<bool> m_infoStale{true};
    std::atomic<bool> m_textStale{true};
    std::atomic<bool> m_valueNotificationPending{false};
    std::atomic<bool> m_infoNotificationPending{false};
    std::atomic<bool> m_proxyCaptured{false};
    std::atomic<bool> m_sourceCaptured{false};
    Core::CCharString m_text;
    IConstCaptureObject* const m_source;
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    Core::ICommand* m_infoListener = nullptr;
    Command m_updateCommand;
    Command m_syncCaptureCommand;
    Command m_pullValueCommand;
    Command m_pullTextCommand;
    Command m_pullInfoCommand;
    std::atomic<bool> m_updateEnabled{true};
    std::atomic<std::thread::id> m_pushingThread{};
    System::CCriticalSection m_lock;
    // Last: its posts touch everything above.
    System::CPostedWorkGuard m_postedWork;
};
} // namespace Orvik::DataModel
