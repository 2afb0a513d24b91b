#pragma once

#include "datamodel/objects/CActionInfo.h"
#include "datamodel/objects/IAction.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Objects
{
// Publishes a member operation of an object (not owned; it must outlive the
// wrapper) as a model action. The enabled state is the wrapper's own flag,
// or mirrors the object's through a getter, a setter and its enable-changed
// event when those are given. Execute always runs the operation; whoever
// executes the action looks at the enabled state.
template <class T> class TActionWrapper : public virtual IAction
{
public:
    using Operation = void (T::*)();
    using EnabledGetter = bool (T::*)() const;
    using EnabledSetter = void (T::*)(bool);
    using EventGetter = Core::IEventProvider& (T::*)();

    TActionWrapper(T* object, Operation operation, EnabledGetter enabledGetter = nullptr,
                   EventGetter eventGetter = nullptr, EnabledSetter enabledSetter = nullptr)
        : m_object(object), m_operation(operation), m_enabledGetter(enabledGetter),
          m_enabledSetter(enabledSetter), m_eventGetter(eventGetter), m_relay(this, &TActionWrapper::Relay)
    {
        if (m_eventGetter != nullptr)
        {
            (m_object->*m_eventGetter)().AddListener(&m_relay);
        }
    }
    TActionWrapper(const TActionWrapper&) = delete;
    TActionWrapper& operator=(const TActionWrapper&) = delete;

    ~TActionWrapper() override
    {
        if (m_eventGetter != nullptr)
        {
            (m_object->*m_eventGetter)().RemoveAllOf(&m_relay);
        }
    }

    bool IsEnabled() const override
    {
        if (m_enabledGetter != nullptr)
        {
            m_enabled = (m_object->*m_enabledGetter)();
        }
        return m_enabled;
    }

    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }

    // Compares with the flag, not with the object's current state.
    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
        {
            return;
        }
        m_enabled = enabled;
        if (m_enabledSetter != nullptr)
        {
            (m_object->*m_enabledSetter)(enabled);
        }
        if (m_enabledSetter == nullptr || m_eventGetter == nullptr)
        {
            m_enableChanged.Notify();
        }
    }

    // The running event fires at the outermost start and end.
    void Execute() override
    {
        if (++m_depth == 1)
        {
            m_runningChanged.Notify();
        }
        (m_object->*m_operation)();
        if (--m_depth == 0)
        {
            m_runningChanged.Notify();
        }
    }

    bool IsExecuting() const override { return m_depth != 0; }
    Core::IEventProvider& GetExecutingChangedEvent() override { return m_runningChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }

private:
    void Relay() { m_enableChanged.Notify(); }

    CActionInfo m_info;
    T* m_object;
    Operation m_operation;
    EnabledGetter m_enabledGetter;
    EnabledSetter m_enabledSetter;
    EventGetter m_eventGetter;
    Core::CEventProvider m_enableChanged;
    Core::CEventProvider m_runningChanged;
    Core::TCommand<TActionWrapper> m_relay;
    mutable bool m_enabled = true;
    int m_depth = 0;
};
} // namespace Orvik::DataModel::Objects
