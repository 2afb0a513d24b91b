/*
 * Presents a set of named members as one capture. The dictionary's added and removed events drive
 * the wiring: a joining member gets the group's listeners, and a leaving one loses them. Members'
 * value changes are passed on one by one, while their gestures are counted, so the group begins
 * with the first captured member and ends with the last. Gestures started on the group go to the
 * members and come back through those same listeners.
 */
#include "datamodel/CObjectsGroup.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel
{
namespace
{
// The cast from the untyped pointer is valid because the id and the target type come from the same
// I. Callers test for null, since a member need not offer every interface.
template <class I> I* FindInterface(Runtime::IDynamicObject* object)
{
    return static_cast<I*>(object->GetInterface(Runtime::TTypeIdentity<I>::Id));
}
} // namespace

CObjectsGroup::CObjectsGroup()
    : m_addedListener(this, &CObjectsGroup::OnMemberAdded),
      m_removedListener(this, &CObjectsGroup::OnMemberRemoved),
      m_valueListener(this, &CObjectsGroup::OnMemberValueChanged),
      m_beginListener(this, &CObjectsGroup::OnMemberBeginCapture),
      m_endListener(this, &CObjectsGroup::OnMemberEndCapture), m_capturedCount(0)
{
    // From here on, adding and removing need no bookkeeping of their own: the two dictionary
    // events do it.
    m_members.GetAddedEventProvider().AddListener(&m_addedListener);
    m_members.GetRemovedEventProvider().AddListener(&m_removedListener);
}

CObjectsGroup::~CObjectsGroup()
{
    // Clearing comes first, while the removed listener is still attached, so that OnMemberRemoved
    // can take the group's listeners off the members. In the reverse order members would keep
    // pointers to destroyed listeners.
    m_members.Clear();
    m_members.GetAddedEventProvider().RemoveAllOf(&m_addedListener);
    m_members.GetRemovedEventProvider().RemoveAllOf(&m_removedListener);
}

IObjectInfo& CObjectsGroup::GetInfo() const
{
    return m_info;
}

const Runtime::IConstDynamicObjectsDictionary& CObjectsGroup::GetObjects() const
{
    return m_members;
}

bool CObjectsGroup::AddObject(const char* name, Runtime::IDynamicObject* object)
{
    return m_members.Add(name, object, false);
}

void CObjectsGroup::RemoveObject(const char* name)
{
    m_members.Remove(name);
}

void CObjectsGroup::Disconnect()
{
    m_members.Clear();
}

Core::IEventProvider& CObjectsGroup::GetValueChangedEvent()
{
    return m_valueChanged;
}

Core::IEventProvider& CObjectsGroup::GetBeginCaptureEvent()
{
    return m_beginCapture;
}

Core::IEventProvider& CObjectsGroup::GetEndCaptureEvent()
{
    return m_endCapture;
}

bool CObjectsGroup::IsCaptured() const
{
    return m_capturedCount > 0;
}

// The gestures run listeners that may remove members or delete the group, so
// the walk goes over a copy of the membership: a member that is gone, or
// replaced under its name, by the time its turn comes is skipped.
template <class Action> void CObjectsGroup::ForEachCaptureMember(Action action)
{
    std::vector<std::pair<std::string, Runtime::IDynamicObject*>> members;
    {
        // The inner block ends the iterators before any action runs, so none is open when a
        // listener changes the membership. Names and objects are paired by walking both in step.
        const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(m_members.GetObjects());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_members.GetNames());
        objects->Reset();
        names->Reset();
        for (; !objects->IsDone() && !names->IsDone(); objects->Next(), names->Next())
        {
            members.emplace_back(names->GetValue(), objects->GetValue());
        }
    }
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    for (const auto& [name, object] : members)
    {
        // The copied pointer is merely compared until the lookup confirms it, as the object may
        // already be deleted.
        if (m_members.Find(name.c_str()) != object)
        {
            continue;
        }
        if (auto* capture = FindInterface<Core::ICapture>(object))
        {
            action(*capture);
            // After an action the group itself may be gone, so this test must come before
            // m_members is touched again.
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
}

void CObjectsGroup::BeginCapture()
{
    // The group's own event is not fired here: it follows from the members' begin events, so a
    // group without capturable members stays silent.
    ForEachCaptureMember([](Core::ICapture& member) { member.BeginCapture(); });
}

void CObjectsGroup::EndCapture()
{
    ForEachCaptureMember([](Core::ICapture& member) { member.EndCapture(); });
}

void CObjectsGroup::OnMemberAdded(Entry& entry)
{
    if (entry.object == nullptr)
    {
        return;
    }
    if (auto* changes = FindInterface<Core::IValueChangedEventProvider>(entry.object))
    {
        changes->GetValueChangedEvent().AddListener(&m_valueListener);
    }
    if (auto* gestures = FindInterface<Core::IConstCapture>(entry.object))
    {
        gestures->GetBeginCaptureEvent().AddListener(&m_beginListener);
        gestures->GetEndCaptureEvent().AddListener(&m_endListener);
        // Its begin event fired before the group was listening, so it is counted now. Otherwise
        // its later end would take the count below zero.
        if (gestures->IsCaptured())
        {
            OnMemberBeginCapture();
        }
    }
}

void CObjectsGroup::OnMemberRemoved(Entry& entry)
{
    if (entry.object == nullptr)
    {
        return;
    }
    if (auto* changes = FindInterface<Core::IValueChangedEventProvider>(entry.object))
    {
        changes->GetValueChangedEvent().RemoveAllOf(&m_valueListener);
    }
    if (auto* gestures = FindInterface<Core::IConstCapture>(entry.object))
    {
        gestures->GetBeginCaptureEvent().RemoveAllOf(&m_beginListener);
        gestures->GetEndCaptureEvent().RemoveAllOf(&m_endListener);
        // With the listeners off, this member's end can no longer arrive, so it is counted as
        // ended here. Without this the group would stay captured.
        if (gestures->IsCaptured())
        {
            OnMemberEndCapture();
        }
    }
}

void CObjectsGroup::OnMemberValueChanged()
{
    m_valueChanged.Notify();
}

void CObjectsGroup::OnMemberBeginCapture()
{
    // With two members the count goes 1, 2, 1, 0, and the group notifies at the first 1 and at 0.
    // This relies on members reporting real transitions, one end for each begin. The count changes
    // before the event, so listeners see the new IsCaptured.
    if (++m_capturedCount == 1)
    {
        m_beginCapture.Notify();
    }
}

void CObjectsGroup::OnMemberEndCapture()
{
    if (--m_capturedCount == 0)
    {
        m_endCapture.Notify();
    }
}
} // namespace Orvik::DataModel
