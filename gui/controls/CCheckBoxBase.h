#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/CEventProvider.h"
#include "gui/CWidget.h"
#include "gui/controls/CDeferredEvents.h"
#include "gui/controls/CNativeFontHolder.h"

#include <memory>

namespace Orvik::GUI
{
class IButtonEventsHandler;
}

namespace Orvik::GUI::Widgets
{
// An automatic check box ("Button" with BS_AUTOCHECKBOX). Each click is
// reported to the derived class's events handler, then to the click event.
// Caption, push-like look, font and checked state set before the window
// exists are applied when it is created.
class CCheckBoxBase : public CWidget
{
public:
    CCheckBoxBase();
    ~CCheckBoxBase() override;

    // The handler to call on a click; the derived class owns it.
    virtual IButtonEventsHandler& GetEventsHandler() = 0;

    bool IsChecked() const;
    // Silent: no click is reported.
    void SetChecked(bool checked);
    void SetPushLike(bool pushLike);
    void SetText(const char* text);
    Core::IEventProvider& GetClickEvent() { return *m_clickEvent; }
    void SetFont(const Graphics::IFont& font);
    Graphics::IFont* GetFont();

    bool CreateInWidget(IWidget* parent) override;
    void ProcessMessage(INativeEvent& event) override;
    void HandleMessage(INativeEvent& event) override;

private:
    void OnClicked();

    std::shared_ptr<Core::CEventProvider> m_clickEvent;
    Core::CCharString m_caption;
    bool m_pushLike = false;
    // The state asked for before the window existed.
    bool m_checked = false;
    CNativeFontHolder m_font;
    CDeferredEvents m_deferred;
};
} // namespace Orvik::GUI::Widgets
