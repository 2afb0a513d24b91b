#pragma once

#include "datamodel/CaptureIdentities.h"
#include "skin/model/CBaseCustomAction.h"

#include "foundation/core/CDestroyGuard.h"

#include <array>
#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::DataModel::Objects
{
class IConstAction;
}

namespace Orvik::AppEngine::GUIActions
{
// "DisplayMessageBox": a modal box with the skin's title, text, icon, up to
// four buttons and a time-out; the answer goes to a parameter and runs the
// button's model action.
class CShowMessageBoxAction : public CBaseCustomAction
{
public:
    // Reads "title", "message", "style", "timeout", "button0" to "button3",
    // their "_action_id", "close_button" and "result_param_id".
    explicit CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    std::array<std::string, 4> m_buttons;
    std::array<std::string, 4> m_actionIds;
    std::array<DataModel::Objects::IConstAction*, 4> m_actions = {};
    int m_buttonCount = 0;
    int m_closeButton = -1;
    int m_style = 1;
    int m_timeout = -1;
    std::string m_resultParamId;
    DataModel::ICaptureParam* m_resultParam = nullptr;
    std::string m_title;
    std::string m_message;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::AppEngine::GUIActions
