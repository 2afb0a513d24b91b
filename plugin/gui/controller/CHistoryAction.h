#pragma once

#include "datamodel/objects/CAction.h"
#include "foundation/core/TCommand.h"

#include <functional>

namespace Orvik::Serialization
{
class IHistoryManager;
}

namespace Orvik::Audio::Plugin
{
// "Undo" or "Redo" over an undo history: enabled while the history can step
// that way, following its event; executing hands the step to the poster
// (which runs it later on the window's thread).
class CHistoryAction : public DataModel::Objects::CAction
{
public:
    using Poster = std::function<void(std::function<void()>)>;

    CHistoryAction(Serialization::IHistoryManager& history, bool redo, Poster poster);
    CHistoryAction(const CHistoryAction&) = delete;
    CHistoryAction& operator=(const CHistoryAction&) = delete;
    ~CHistoryAction() override;

private:
    void Post();
    void Follow();

    Serialization::IHistoryManager& m_history;
    bool m_redo;
    Poster m_poster;
    Core::TCommand<CHistoryAction> m_follow{this, &CHistoryAction::Follow};
};
} // namespace Orvik::Audio::Plugin
