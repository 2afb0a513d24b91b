#pragma once

#include "skin/widgets/controls/CParamControl.h"
#include "skin/widgets/controls/CParamTextViewer.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"

namespace Orvik::GUI
{
class CPopupMenu;
class ILightWidget;
} // namespace Orvik::GUI

namespace Orvik::DataModel::GUIWidgets
{
// The action of menu buttons: it opens a popup menu at the centre of its
// widget listing every position of its parameter by display text, the
// current one checked, and moves the parameter to the chosen one; the menu
// run is one capture. The widget may be destroyed while the menu is shown. More than kMaxMenuPositions
// positions make no menu.
class CDropDownListButtonAction : public Objects::CAction
{
public:
    static constexpr int kMaxMenuPositions = 4096;

    CDropDownListButtonAction();
    CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
    CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;
    ~CDropDownListButtonAction() override;

    // The widget the menu opens over (not owned).
    void SetWidget(GUI::ILightWidget* widget) { m_widget = widget; }
    Controls::CParamControl& GetControl() { return m_control; }
    // Formats the menu texts; its text settings are the skin's.
    Controls::CParamTextViewer& GetTextViewer() { return m_textViewer; }
    // The menu while it is shown, else null.
    GUI::CPopupMenu* GetOpenMenu() const { return m_openMenu; }

private:
    void Open();
    void RunMenu(int count);

    // The action's command; the action only keeps its address until built.
    Core::TCommand<CDropDownListButtonAction> m_open;
    Objects::CCaptureParam m_scratch;
    GUI::ILightWidget* m_widget;
    Controls::CParamControl m_control;
    Controls::CParamTextViewer m_textViewer;
    GUI::CPopupMenu* m_openMenu;
    // The menu runs a loop, and the choice calls out: either may destroy the
    // widget.
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets
