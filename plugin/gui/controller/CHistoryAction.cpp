/*
 * Offers one direction of an undo history as an action that takes its enabled state from the
 * history's event and posts the step when executed; the history is held by reference and must
 * outlive the action.
 */
#include "plugin/gui/controller/CHistoryAction.h"

#include "foundation/core/IEventProvider.h"
#include "foundation/serialization/IHistoryManager.h"

namespace Orvik::Audio::Plugin
{
namespace
{
Core::IEventProvider* StepEvent(Serialization::IHistoryManager& history, bool redo)
{
    return redo ? history.GetCanRedoChangedEventProvider() : history.GetCanUndoChangedEventProvider();
}
} // namespace

CHistoryAction::CHistoryAction(Serialization::IHistoryManager& history, bool redo, Poster poster)
    : CAction(new Core::TCommand<CHistoryAction>(this, &CHistoryAction::Post), true), m_history(history),
      m_redo(redo), m_poster(std::move(poster))
{
    GetActionInfo().SetName(redo ? "Redo" : "Undo");
    if (Core::IEventProvider* event = StepEvent(m_history, m_redo))
        event->Connect(&m_follow);
    // Sets the starting state at once, even where the history gives no event provider.
    Follow();
}

CHistoryAction::~CHistoryAction()
{
    if (Core::IEventProvider* event = StepEvent(m_history, m_redo))
        event->RemoveAllOf(&m_follow);
}

void CHistoryAction::Post()
{
    // The callable copies these two instead of capturing the action, so it can still run after the
    // action is deleted.
    Serialization::IHistoryManager* history = &m_history;
    const bool redo = m_redo;
    m_poster(
        [history, redo]
        {
            if (redo)
                history->Redo();
            else
                history->Undo();
        });
}

void CHistoryAction::Follow()
{
    SetEnabled(m_redo ? m_history.CanRedo() : m_history.CanUndo());
}
} // namespace Orvik::Audio::Plugin
