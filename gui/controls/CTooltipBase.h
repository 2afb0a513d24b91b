#pragma once

#include "datamodel/core/TIConstValue.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TOwnership.h"
#include "gui/CWidget.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/controls/CNativeFontHolder.h"

#include <memory>
#include <vector>

namespace Orvik::GUI::Widgets
{
// Shows a tip text while the pointer rests over a widget, over the
// "tooltips_class32" control. Created inside a native widget it explains that
// widget; created inside a light widget it explains the light widget and puts
// its control on the host. Each explained widget is an area with its own text
// (or the tooltip's); only one tool, the host window, is registered with the
// control, and the text follows the pointer from area to area and the text
// value of the area under it.
class CTooltipBase : public CWidget, public CWidgetEventsTarget
{
public:
    using TextValue = Core::TIConstValue<const char*>;

    // One explained widget.
    class TTArea
    {
    public:
        TTArea(CTooltipBase& tooltip, IWidgetBase* target, ILightWidget* lightWidget, TextValue* text,
               bool owned);
        ~TTArea();
        TTArea(const TTArea&) = delete;
        TTArea& operator=(const TTArea&) = delete;

        // Listens to the target's messages, the light widget's enter and
        // leave, and the area's text; nothing once the target is forgotten.
        void Register();
        void Unregister();
        IWidgetBase* GetTarget() const { return m_target; }
        bool IsCurrent() const { return m_current; }

    private:
        void OnTextChanged();
        void OnMouseEnterLeave();
        // The native target's window is gone, and the object may follow at
        // any time: the area lets go of it for good.
        void OnTargetDestroyed();
        void ShowText();
        TextValue* GetTextValue() const;

        Core::TCommand<TTArea> m_textListener;
        Core::TCommand<TTArea> m_destroyedListener;
        Core::TOwnership<TextValue> m_text;
        Core::ICommand* m_enterLeaveListener = nullptr;
        Core::TIArgCommand<const IEvent&>* m_messageListener = nullptr;
        IWidgetBase* m_target;
        ILightWidget* const m_lightWidget;
        // The target of a native widget's area, whose destroyed event the
        // area follows while it knows the target.
        ISystemObject* m_window = nullptr;
        CTooltipBase& m_tooltip;
        bool m_textRegistered = false;
        // The pointer is over the area: only then its text reaches the tip.
        // A native widget's area is current from its registration.
        bool m_current = false;
    };

    // Style 1 gives balloon tips. The text may be null.
    CTooltipBase(TextValue* text, int style, bool owned);
    ~CTooltipBase() override;

    bool AddLightWidgetArea(ILightWidget* widget, TextValue* text, bool owned);
    void SetShowOnClick(bool showOnClick) { m_showOnClick = showOnClick; }
    void SetFont(const Graphics::IFont& font);
    // The font the control really uses.
    Graphics::IFont* GetFont();
    void UpdateTipText(const char* text);
    TextValue* GetText() const { return m_text.Get(); }
    // Creates the control on the host, the tool being the host's window.
    bool CreateToolWindow(IWidget* host);

    bool CreateInWidget(IWidget* target) override;
    bool CreateInLightWidget(ILightWidget* widget) override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    void OnDestroy(const IEvent& event) override;

private:
    void OnTargetEvent(const IEvent& event);
    void Activate(bool active);
    void RelayMouseMove();
    bool HasAreaFor(const IWidgetBase* target) const;

    wl::HWND m_toolWindow = nullptr;
    int m_style;
    bool m_showOnClick = false;
    CNativeFontHolder m_font;
    bool m_fontChosen = false;
    Core::TOwnership<TextValue> m_text;
    std::vector<std::unique_ptr<TTArea>> m_areas;
};
} // namespace Orvik::GUI::Widgets
