/*
 * Lets the user pick one position of a parameter from a popup menu. The action's command calls
 * Open, which checks the widget and the position count before RunMenu fills the menu and tracks it
 * inside a capture. Texts are made on a scratch parameter, so the real one moves only after a
 * choice.
 */
#include "skin/widgets/CDropDownListButtonAction.h"

#include "gui/ILightWidget.h"
#include "gui/IWidget.h"
#include "gui/RunWhileAlive.h"
#include "gui/controls/CPopupMenu.h"

#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
CDropDownListButtonAction::CDropDownListButtonAction()
    : CAction(&m_open, false), m_open(this, &CDropDownListButtonAction::Open), m_widget(nullptr),
      m_textViewer(&m_scratch), m_openMenu(nullptr)
{
}

CDropDownListButtonAction::~CDropDownListButtonAction()
{
    Disconnect();
}

void CDropDownListButtonAction::Open()
{
    if (m_widget == nullptr || m_widget->GetParent() == nullptr)
        return;
    const int count = m_control.GetZoomedPositionsCount();
    if (count > 0 && count <= kMaxMenuPositions)
        RunMenu(count);
}

void CDropDownListButtonAction::RunMenu(int count)
{
    GUI::CPopupMenu menu;
    // The scratch parameter needs the real one's description before PositionToValue results are
    // put into it and formatted.
    if (const Objects::IConstParamInfo* const info = m_control.GetParamInfo())
        m_scratch.GetWritableInfo().Copy(*info);
    // One position lists the text of position 0 alone.
    const double step = count > 1 ? 1.0 / (count - 1) : 0.0;
    for (int i = 0; i < count; ++i)
    {
        m_scratch.SetValue(m_control.PositionToValue(i * step));
        m_textViewer.Update();
        menu.AddTextItem(m_textViewer.GetValue(), "");
    }
    // Adding 0.5 before truncating picks the nearest item: position 0.5 of 5 positions gives 0.5 *
    // 4 + 0.5 = 2.5, so item 2.
    if (!m_control.IsValueOutOfBounds() && m_control.IsPositionInRange())
        menu.SetItemChecked(static_cast<int>(std::trunc(m_control.GetPosition() * (count - 1) + 0.5)), true);
    int chosen = -1;
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { m_control.BeginCapture(); },
        [&]
        {
            const Core::C2DSize size = m_widget->GetSize();
            Core::C2DPoint centre = m_widget->GetScreenPosition();
            centre.Offset(Core::C2DPoint(size.width / 2, size.height / 2));
            m_openMenu = &menu;
            chosen = menu.TrackForWidget(m_widget->GetParent(), centre);
        },
        [&]
        {
            m_openMenu = nullptr;
            // A result outside the list leaves the parameter alone; item 3 of 5 sets 3 * 0.25 =
            // 0.75.
            if (chosen >= 0 && chosen < count)
                m_control.SetPosition(chosen * step);
        },
        [&] { m_control.EndCapture(); });
}
} // namespace Orvik::DataModel::GUIWidgets
