/*
 * Turns a text list of action identifiers into pointers when the model connects, then executes
 * them in list order. The factory refuses an empty list, so a sequence it creates has some text to
 * split. One flag keeps a run from being entered twice, and a guard object tells the run when a
 * step has destroyed the sequence.
 */
#include "skin/app/model_actions/CSequenceAction.h"

#include "skin/app/model_actions/LookUpModelObject.h"
#include "skin/model/SplitList.h"

#include "datamodel/objects/IConstAction.h"
#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"

namespace Orvik::AppEngine::ModelActions
{
bool CSequenceAction::Connect(IAppModelConnect& model)
{
    m_actions.clear();
    m_actions.reserve(100);
    bool result = true;
    std::vector<std::string> ids = SplitList(m_actionIds.c_str());
    for (const std::string& id : ids)
    {
        // Each identifier is looked up even after one has failed, and a failed one is stored as
        // null. With the second of three not found, the list has three entries, Execute skips the
        // middle one and Connect returns false.
        auto* action =
            LookUp<DataModel::Objects::IConstAction>(model, id, GetMessageLog(), ObjectKindWords::kAction);
        result = result && action != nullptr;
        m_actions.push_back(action);
    }
    m_actions.shrink_to_fit();
    return result;
}

void CSequenceAction::Execute()
{
    if (m_running)
    {
        if (!m_reentryReported && GetMessageLog() != nullptr)
        {
            GetMessageLog()->Log(
                Core::IMessageLog::ErrorLevel,
                ("Sequence \"" + m_actionIds +
                 "\": the sequence is reached again from its own actions; that run is skipped.")
                    .c_str(),
                0);
        }
        m_reentryReported = true;
        return;
    }
    m_running = true;
    // A step may disconnect the sequence (its list empties) or unload the
    // model, which destroys the sequence with the actions it lists: the run
    // stops there.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    // The size is read anew at each step, so a Disconnect from within a step ends the loop.
    for (std::size_t k = 0; k < m_actions.size(); ++k)
    {
        if (m_actions[k] != nullptr)
            m_actions[k]->Execute();
        // Tested before a member is touched again: after destruction not even m_running may be
        // written.
        if (alive.Destroyed())
            return;
    }
    m_running = false;
}

ICustomAction* CSequenceActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    const char* ids = attributes.GetValue("action_ids");
    if (ids == nullptr || *ids == '\0')
    {
        if (GetMessageLog() != nullptr)
        {
            GetMessageLog()->Log(
                Core::IMessageLog::ErrorLevel,
                "cannot create action: action_ids attribute should be a valid list of actions "
                "identifiers",
                0);
        }
        return nullptr;
    }
    auto* action = new CSequenceAction(ids);
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::AppEngine::ModelActions
