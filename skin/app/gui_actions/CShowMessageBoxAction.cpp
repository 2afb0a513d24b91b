/*
 * Shows a modal box described by skin attributes, writes the answer to a parameter and runs the
 * action tied to the chosen button. Button texts, action identifiers and connected actions share
 * one index from 0 to 3, and the box's answer is used as that same index. Connect fills in the
 * parameter and the actions; without it Execute still shows the box, but the answer goes nowhere.
 * The action can be destroyed while Execute runs, so the order of its last steps matters.
 */
#include "skin/app/gui_actions/CShowMessageBoxAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ConnectLookup.h"
#include "skin/app/gui_actions/DialogSupport.h"

#include "datamodel/objects/IConstAction.h"
#include "gui/MessageBoxes.h"

#include <climits>
#include <cstdlib>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// Gives the icon number for a style word. An empty or unknown word ends at 1, the value m_style
// also has by default.
int StyleOf(const std::string& word)
{
    if (word == "none")
    {
        return 0;
    }
    if (word == "error")
    {
        return 2;
    }
    if (word == "warning")
    {
        return 3;
    }
    return 1;
}

// The integer the text starts with, clamped to int; the fallback for none.
int IntegerOf(const char* text, int fallback)
{
    if (text == nullptr)
    {
        return fallback;
    }
    char* end = nullptr;
    // strtol skips leading white space and stops at the first character that is no digit: "12s"
    // gives 12, while "abc" leaves end at the start of the text and yields the fallback.
    const long value = std::strtol(text, &end, 10);
    if (end == text)
    {
        return fallback;
    }
    // Where long is wider than int, a plain cast could change the number: with a 32-bit int,
    // 3000000000 becomes INT_MAX here.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
} // namespace

CShowMessageBoxAction::CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes)
    : m_style(StyleOf(AttributeText(attributes, "style"))),
      m_timeout(IntegerOf(attributes.GetValue("timeout"), -1)),
      m_resultParamId(AttributeText(attributes, "result_param_id")),
      m_title(AttributeText(attributes, "title")), m_message(AttributeText(attributes, "message"))
{
    for (int i = 0; i < 4; ++i)
    {
        const std::string index = std::to_string(i);
        const char* text = attributes.GetValue(("button" + index).c_str());
        // Buttons count only as an unbroken run from 0: with button0 and button2 but no button1
        // the count stays 1 and button2 is dropped. Its action identifier is still stored, but
        // Connect looks up only those below the count.
        if (text != nullptr && m_buttonCount == i)
        {
            m_buttons[static_cast<std::size_t>(i)] = text;
            ++m_buttonCount;
        }
        m_actionIds[static_cast<std::size_t>(i)] =
            AttributeText(attributes, ("button" + index + "_action_id").c_str());
    }
    const std::string close = AttributeText(attributes, "close_button");
    for (int i = 0; i < 4; ++i)
    {
        // When no name matches, m_closeButton stays -1; a box closed without a button then writes
        // -1 and runs no action.
        if (close == "button" + std::to_string(i))
        {
            m_closeButton = i;
        }
    }
}

bool CShowMessageBoxAction::Connect(IAppModelConnect& model)
{
    // Pointers from an earlier connect have to go first, because a button without an action
    // identifier is skipped below and would otherwise keep its old one.
    Disconnect();
    bool result = true;
    for (int i = 0; i < m_buttonCount; ++i)
    {
        const std::string& id = m_actionIds[static_cast<std::size_t>(i)];
        if (!id.empty())
        {
            m_actions[static_cast<std::size_t>(i)] =
                LookUp<DataModel::Objects::IConstAction>(model, id, GetMessageLog(), "action");
            result = result && m_actions[static_cast<std::size_t>(i)] != nullptr;
        }
    }
    if (!m_resultParamId.empty())
    {
        m_resultParam =
            LookUp<DataModel::ICaptureParam>(model, m_resultParamId, GetMessageLog(), "writable parameter");
        result = result && m_resultParam != nullptr;
    }
    return result;
}

void CShowMessageBoxAction::Disconnect()
{
    m_actions = {};
    m_resultParam = nullptr;
}

void CShowMessageBoxAction::Execute()
{
    GUI::CMessageBoxRequest request;
    request.text = m_message.c_str();
    request.caption = m_title.c_str();
    for (int i = 0; i < m_buttonCount; ++i)
    {
        request.buttons[i] = m_buttons[static_cast<std::size_t>(i)].c_str();
    }
    request.buttonCount = m_buttonCount;
    // A missing time-out (-1), a zero and a negative one all reach the box as 0.
    request.timeoutSeconds = m_timeout > 0 ? m_timeout : 0;
    request.icon = m_style;
    // The box runs a loop, and the result's listeners run: either may unload
    // the model with the action.
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    int answer = GUI::ShowMessageBox(request);
    // This must be asked before any member is read: if the action is gone, so are m_closeButton
    // and m_resultParam.
    if (alive.Destroyed())
    {
        return;
    }
    // With "button1" as close button, an answer of -1 is treated from here on as if button 1 had
    // been pressed.
    if (answer == -1)
    {
        answer = m_closeButton;
    }
    SetInCapture(m_resultParam, answer);
    // Setting the parameter may have destroyed the action, so the guard is asked again, and ahead
    // of m_actions. The range test keeps an answer of -1 from being used as an index.
    if (!alive.Destroyed() && answer >= 0 && answer < 4 && m_actions[static_cast<std::size_t>(answer)] != nullptr)
    {
        // This has to stay the last step: the guard is not asked after it, so no member may be
        // touched from here on.
        m_actions[static_cast<std::size_t>(answer)]->Execute();
    }
}
} // namespace Orvik::AppEngine::GUIActions
