#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/IObjectsGroup.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"

namespace Orvik::DataModel
{
// A group of model objects kept in a dictionary of its own (not owning them).
// Every member that offers a value-changed event, a gesture view or gesture
// control is wired up when it enters, through whatever path, and released when
// it leaves; other members are passive (saved and restored only). One thread:
// the events are plain providers and the gesture count has no lock.
class CObjectsGroup : public virtual IObjectsGroup
{
public:
    CObjectsGroup();
    CObjectsGroup(const CObjectsGroup&) = delete;
    CObjectsGroup& operator=(const CObjectsGroup&) = delete;
    // Removes every member (ending the group's gesture when one is open).
    ~CObjectsGroup() override;

    IObjectInfo& GetInfo() const override;
    const Runtime::IConstDynamicObjectsDictionary& GetObjects() const override;
    bool AddObject(const char* name, Runtime::IDynamicObject* object) override;
    void RemoveObject(const char* name) override;
    // Removes every member; none is deleted.
    void Disconnect() override;

    Core::IEventProvider& GetValueChangedEvent() override;
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    // True while at least one member is captured, as far as the group heard.
    bool IsCaptured() const override;
    // Passed to every member that takes gestures; the group's own events come
    // back from the members.
    void BeginCapture() override;
    void EndCapture() override;

private:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    void OnMemberAdded(Entry& entry);
    void OnMemberRemoved(Entry& entry);
    void OnMemberValueChanged();
    void OnMemberBeginCapture();
    void OnMemberEndCapture();
    template <class Action> void ForEachCaptureMember(Action action);

    // Tells a gesture walk that a listener deleted the group.
    Core::CDestroyGuard m_destroyGuard;
    mutable CObjectInfo m_info;
    Runtime::CDynamicObjectsDictionary m_members;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::TArgCommand<CObjectsGroup, Entry&> m_addedListener;
    Core::TArgCommand<CObjectsGroup, Entry&> m_removedListener;
    Core::TCommand<CObjectsGroup> m_valueListener;
    Core::TCommand<CObjectsGroup> m_beginListener;
    Core::TCommand<CObjectsGroup> m_endListener;
    int m_capturedCount;
};
} // namespace Orvik::DataModel
