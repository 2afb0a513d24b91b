#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::DataModel
{
class IObjectsGroup;
}

namespace Orvik::AppEngine
{
// Sets a writable capture back to its description's default, directly: the
// reset is no gesture of its own. The object is not owned.
template <class T> class TResetCommand : public Core::ICommand
{
public:
    explicit TResetCommand(T* object) : m_object(object) {}
    void Execute() override { m_object->SetValue(m_object->GetInfo().GetDefaultValue()); }

private:
    T* m_object;
};

// Resets every member of a group, nested groups depth first in member order.
// A group met again (a group holding itself, directly or through others) is
// skipped, so the reset always ends.
template <> class TResetCommand<DataModel::IObjectsGroup> : public Core::ICommand
{
public:
    explicit TResetCommand(DataModel::IObjectsGroup* group) : m_group(group) {}
    void Execute() override;

private:
    DataModel::IObjectsGroup* m_group;
};
} // namespace Orvik::AppEngine
