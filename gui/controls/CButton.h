#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/CEventProvider.h"
#include "gui/CWidget.h"
#include "gui/IButton.h"
#include "gui/controls/CDeferredEvents.h"
#include "gui/controls/CNativeFontHolder.h"

#include <memory>

namespace Orvik::GUI::Widgets
{
// A push button ("Button" with BS_PUSHBUTTON). A click calls OnClicked, then
// notifies the click event. The button shows the default look while it has
// the focus, or while a window's default button manager makes it the
// default.
class CButton : public CWidget, public virtual IButton
{
public:
    CButton();
    ~CButton() override;

    // Each click, before the click event; nothing here.
    virtual void OnClicked() {}

    void SetDefault(bool isDefault) override;
    void Click() override;
    void SetText(const char* text);
    Core::IEventProvider& GetClickEvent() { return *m_clickEvent; }
    void SetFont(const Graphics::IFont& font);
    Graphics::IFont* GetFont();

    bool IsTransparent() const override { return true; }
    bool CreateInWidget(IWidget* parent) override;
    void ProcessMessage(INativeEvent& event) override;
    void HandleMessage(INativeEvent& event) override;

private:
    std::shared_ptr<Core::CEventProvider> m_clickEvent;
    Core::CCharString m_caption;
    bool m_default = false;
    CNativeFontHolder m_font;
    CDeferredEvents m_deferred;
};
} // namespace Orvik::GUI::Widgets
