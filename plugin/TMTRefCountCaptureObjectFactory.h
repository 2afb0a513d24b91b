#pragma once

#include "plugin/InputValueTraits.h"

#include "datamodel/CaptureTraits.h"
#include "datamodel/TICaptureObject.h"
#include "datamodel/proxies/CopyCaptureInfo.h"

#include "foundation/core/ILock.h"
#include "foundation/core/TIArgCommand.h"
#include "foundation/core/TextUtilities.h"
#include "system/CCriticalSection.h"
#include "system/CMTEventProvider.h"
#include "system/ThreadFunctions.h"

#include <atomic>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Orvik::Audio::Plugin
{
// The live model object of one filter input of an object kind (string,
// curve, surface, custom property), shared between the writers (GUI, host,
// state reader) and the audio thread. The value sits in a reference-counted
// item under the shared parameter lock: a writer installs a new item and
// marks the input dirty; the audio thread, after a successful try of that
// lock, takes a reference to the dirty item. Replaced items go to a retired
// list and are released by a purge once nobody else holds them, so the audio
// thread only adds and drops references and never frees a value.
//
// GetValue gives the held value without locking: a reader on another thread
// holds Lock() while it uses it, or takes a copy with CreateValue.
template <class IConstInfo, class CInfo>
class TMTRefCountCaptureObjectFactory
    : public virtual DataModel::TICaptureObject<typename DataModel::TCaptureTraits<IConstInfo>::Value,
                                                IConstInfo>,
      public virtual Core::ILock
{
public:
    using Value = typename DataModel::TCaptureTraits<IConstInfo>::Value;
    using Equals = typename DataModel::TCaptureTraits<IConstInfo>::Equals;
    using Traits = TInputValueTraits<Value>;
    using Item = typename Traits::Item;
    using Copy = typename Traits::Copy;
    using PostCreateCallback = Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>;

    static constexpr bool kIsCustomProperty =
        std::is_same_v<Value, const DataModel::Objects::IDynamicPropertyValue&>;

    TMTRefCountCaptureObjectFactory() = default;
    TMTRefCountCaptureObjectFactory(const TMTRefCountCaptureObjectFactory&) = delete;
    TMTRefCountCaptureObjectFactory& operator=(const TMTRefCountCaptureObjectFactory&) = delete;
    ~TMTRefCountCaptureObjectFactory() override
    {
        if (Item* current = m_current.exchange(nullptr))
        {
            current->Release();
        }
        for (Item* item : m_retired)
        {
            item->Release();
        }
    }

    // Copies the description (its metadata shared, not owned), installs a
    // copy of its default value and keeps the lock (borrowed, may be null).
    void Init(const IConstInfo& info, Core::ILock* lock)
    {
        DataModel::CopyCaptureInfo(m_info, info);
        m_info.AttachMetaData(info.GetMetaData(), false);
        m_lock = lock;
        SetValue(info.GetDefaultValue());
    }

    // Replaces the description's metadata (owned when owned is set); before
    // the capture is shared.
    void AttachMetaData(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned)
    {
        m_info.AttachMetaData(metadata, owned);
    }

    Value GetValue() const override { return m_current.load()->Get(); }

    // A copy owned by the caller (array new for texts), made under the lock;
    // null without a value.
    Copy CreateValue() const
    {
        const Guard guard(m_lock);
        Item* const current = m_current.load();
        return current != nullptr ? Traits::Duplicate(current->Get()) : nullptr;
    }

    // Installs a copy unless the value equals the held one; custom-property
    // copies pass through the post-create callback first.
    void SetValue(Value value) override
    {
        if (HoldsEqual(value))
        {
            return;
        }
        Item* item = nullptr;
        if constexpr (kIsCustomProperty)
        {
            DataModel::Objects::IDynamicPropertyValue* copy = value.Clone();
            if (m_postCreate != nullptr)
            {
                m_postCreate->Execute(copy);
            }
            item = Traits::Adopt(copy);
        }
        else
        {
            item = Traits::MakeCopy(value);
        }
        Install(item);
    }

    // Installs the object itself and owns it from here on. An object equal
    // to the held value is retired at once: the caller must not touch it again.
    template <class X = std::remove_cvref_t<Value>>
    requires(!std::is_same_v<Value, const char*>) void Adopt(X* object)
    {
        Item* const item = Traits::Adopt(object);
        if (HoldsEqual(*object))
        {
            Retire(item);
            return;
        }
        Install(item);
    }

    // Installs the object itself, owned from here on, even when it equals
    // the held value: for a value prepared anew that must reach its consumers.
    template <class X = std::remove_cvref_t<Value>>
    requires(!std::is_same_v<Value, const char*>) void Replace(X* object) { Install(Traits::Adopt(object)); }

    // Installs again an item this input held before, the caller's reference
    // passed on, unless it is the one held now (then only released); true
    // when installed.
    // The item the audio side took last stays with it: installed again, it
    // is not handed over anew.
    bool Reinstall(Item* item)
    {
        if (item == m_current.load())
        {
            item->Release();
            return false;
        }
        Install(item, [this, item] { return item != m_handed; });
        return true;
    }

    const IConstInfo& GetInfo() const override { return m_info; }

    // Texts: a copy; other kinds: the description's name.
    char* GetValueAsText() const override
    {
        if constexpr (std::is_same_v<Value, const char*>)
        {
            return CreateValue();
        }
        else
        {
            return CoreUtilities::DuplicateString(m_info.GetName());
        }
    }

    // Texts only; other kinds ignore text.
    void SetValueFromText(const char* text) override
    {
        if constexpr (std::is_same_v<Value, const char*>)
        {
            SetValue(text);
        }
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return m_captured.load(); }
    void BeginCapture() override
    {
        if (!m_captured.exchange(true))
        {
            m_begin.Notify();
        }
    }
    void EndCapture() override
    {
        if (m_captured.exchange(false))
        {
            m_end.Notify();
        }
    }

    void Lock() override
    {
        if (m_lock != nullptr)
        {
            m_lock->Lock();
        }
    }
    void Unlock() override
    {
        if (m_lock != nullptr)
        {
            m_lock->Unlock();
        }
    }

    // The audio side, called while holding the parameter lock.
    bool IsDirty() const { return m_dirty.load(); }
    void ClearDirty()
    {
        m_dirty.store(false);
        m_handed = m_current.load();
    }
    Item* GetItem() const { return m_current.load(); }

    // Run on every copy that SetValue makes (custom properties); borrowed.
    void SetPostCreateCallback(PostCreateCallback* callback) { m_postCreate = callback; }
    PostCreateCallback* GetPostCreateCallback() const { return m_postCreate; }

    // From now on only the calling thread purges.
    void RestrictPurgeToCurrentThread()
    {
        std::lock_guard lock(m_retiredLock);
        m_purgeRestricted = true;
        m_purgeThread = System::CurrentThreadId();
    }
    void LiftPurgeRestriction()
    {
        std::lock_guard lock(m_retiredLock);
        m_purgeRestricted = false;
    }

    // Releases the retired items that only the list still holds; nothing on
    // a thread other than the one purging is bound to.
    void Purge()
    {
        std::lock_guard lock(m_retiredLock);
        PurgeLocked();
    }

    int GetRetiredCount() const
    {
        std::lock_guard lock(m_retiredLock);
        return static_cast<int>(m_retired.size());
    }

private:
    class Guard
    {
    public:
        explicit Guard(Core::ILock* lock) : m_lock(lock)
        {
            if (m_lock != nullptr)
            {
                m_lock->Lock();
            }
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard()
        {
            if (m_lock != nullptr)
            {
                m_lock->Unlock();
            }
        }

    private:
        Core::ILock* m_lock;
    };

    bool HoldsEqual(Value value) const
    {
        const Guard guard(m_lock);
        Item* const current = m_current.load();
        return current != nullptr && Equals()(Traits::Held(*current), value);
    }

    void Install(Item* item)
    {
        Install(item, [] { return true; });
    }

    // Installs the item; dirty tells, under the lock, whether the audio side
    // is to take it.
    template <class Dirty> void Install(Item* item, Dirty dirty)
    {
        Item* previous = nullptr;
        {
            const Guard guard(m_lock);
            previous = m_current.exchange(item);
            m_dirty.store(dirty());
        }
        if (previous != nullptr)
        {
            Retire(previous);
        }
        m_changed.Notify();
    }

    void Retire(Item* item)
    {
        std::lock_guard lock(m_retiredLock);
        m_retired.push_back(item);
        PurgeLocked();
    }

    void PurgeLocked()
    {
        if (m_purgeRestricted && System::CurrentThreadId() != m_purgeThread)
        {
            return;
        }
        std::erase_if(m_retired,
                      [](Item* item)
                      {
                          if (item->GetRefCount() != 1)
                          {
                              return false;
                          }
                          item->Release();
                          return true;
                      });
    }

    std::atomic<Item*> m_current{nullptr};
    Core::ILock* m_lock = nullptr;
    CInfo m_info;
    mutable std::mutex m_retiredLock;
    std::vector<Item*> m_retired;
    bool m_purgeRestricted = false;
    unsigned m_purgeThread = 0;
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_begin;
    System::CMTEventProvider m_end;
    std::atomic<bool> m_captured{false};
    std::atomic<bool> m_dirty{true};
    // The item the audio side took at its last ClearDirty, under the lock;
    // only compared, never used.
    const Item* m_handed = nullptr;
    PostCreateCallback* m_postCreate = nullptr;
};
} // namespace Orvik::Audio::Plugin
