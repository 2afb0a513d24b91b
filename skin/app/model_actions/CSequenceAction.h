#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"

#include "foundation/core/CDestroyGuard.h"

#include <string>
#include <vector>

namespace Orvik::DataModel::Objects
{
class IConstAction;
}

namespace Orvik::AppEngine::ModelActions
{
// Runs a list of model actions in order. A sequence reached again while it
// runs (it lists itself, or another sequence lists it back) is skipped, and
// the first such skip is logged. A run ends at the first action after which
// the sequence was disconnected or destroyed.
class CSequenceAction : public CBaseCustomAction
{
public:
    explicit CSequenceAction(std::string actionIds) : m_actionIds(std::move(actionIds)) {}

    // True only when every identifier names an action.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override { m_actions.clear(); }
    void Execute() override;

private:
    std::string m_actionIds;
    std::vector<DataModel::Objects::IConstAction*> m_actions;
    bool m_running = false;
    bool m_reentryReported = false;
    Core::CDestroyGuard m_destroyGuard;
};

// "Sequence": needs a non-empty "action_ids".
class CSequenceActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CSequenceActionFactory(); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
};
} // namespace Orvik::AppEngine::ModelActions
