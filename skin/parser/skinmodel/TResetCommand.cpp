/*
 * Puts a group and everything below it back to default values. Execute starts a walk with an empty
 * set of visited groups; ResetGroup iterates the members and ResetGroupMember either descends into
 * a nested group or resets a value through ResetAs. The set travels by reference through this
 * mutual recursion, so one walk shares it and the next starts afresh.
 */
#include "skin/parser/skinmodel/TResetCommand.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IObjectsGroup.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

#include <memory>
#include <unordered_set>

namespace Orvik::AppEngine
{
namespace
{
using VisitedGroups = std::unordered_set<const DataModel::IObjectsGroup*>;

void ResetGroup(DataModel::IObjectsGroup& group, VisitedGroups& visited);

template <class T> bool ResetAs(Runtime::IDynamicObject& member)
{
    auto* object = static_cast<T*>(member.GetInterface(Runtime::TTypeIdentity<T>::Id));
    if (object == nullptr)
    {
        return false;
    }
    TResetCommand<T>(object).Execute();
    return true;
}

// Resets one member by the first of its interfaces that can be reset; a
// member that answers none is left alone.
void ResetGroupMember(Runtime::IDynamicObject& member, VisitedGroups& visited)
{
    // The group interface is asked for first, so a member that also answers a value interface is
    // still walked as a group.
    if (auto* group = static_cast<DataModel::IObjectsGroup*>(
            member.GetInterface(Runtime::TTypeIdentity<DataModel::IObjectsGroup>::Id)))
    {
        ResetGroup(*group, visited);
        return;
    }
    // The || chain stops at the first true result, so a member is reset through one interface at
    // most.
    ResetAs<DataModel::ICaptureParam>(member) || ResetAs<DataModel::ICaptureString>(member) ||
        ResetAs<DataModel::ICaptureCustomProperty>(member) || ResetAs<DataModel::ICaptureCurve>(member) ||
        ResetAs<DataModel::ICaptureSurface>(member);
}

void ResetGroup(DataModel::IObjectsGroup& group, VisitedGroups& visited)
{
    // The group is marked before its members are walked; a group holding itself then fails this
    // insert and returns at once.
    if (!visited.insert(&group).second)
    {
        return;
    }
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> members(group.GetObjects().GetObjects());
    if (members == nullptr)
    {
        return;
    }
    for (members->Reset(); !members->IsDone(); members->Next())
    {
        if (Runtime::IDynamicObject* member = members->GetValue())
        {
            ResetGroupMember(*member, visited);
        }
    }
}
} // namespace

void TResetCommand<DataModel::IObjectsGroup>::Execute()
{
    VisitedGroups visited;
    ResetGroup(*m_group, visited);
}
} // namespace Orvik::AppEngine
