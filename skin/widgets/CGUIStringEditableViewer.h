#pragma once

#include "skin/widgets/CGUISysStringFineEditDialog.h"
#include "skin/widgets/controls/CStringControl.h"

#include "graphics/CTextDrawer.h"
#include "gui/CLightWidget.h"

#include <memory>

namespace Orvik::DataModel::GUIWidgets
{
// A model string shown as text: a left click opens the string fine-edit
// dialog at the pointer, a right press resets the string to its default
// text in one gesture.
class CGUIStringEditableViewer : public GUI::CLightWidget
{
public:
    CGUIStringEditableViewer(Controls::IStringCapture* string, bool transparentBackground, bool autoSize);
    ~CGUIStringEditableViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouse; }

    Controls::CStringControl& GetControl() { return m_control; }
    Graphics::CTextDrawer& GetDrawer() { return m_drawer; }
    CGUISysStringFineEditDialog* GetFineEditDialog() const { return m_mouse.GetDialog(); }

    // The widget's mouse control; every event is passed on after handling.
    class CMouseEvents : public GUI::CMouseTarget
    {
    public:
        CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& owner);

        void OnLeftClick(const GUI::IMouseEvent& event) override;
        void OnRightButtonDown(const GUI::IMouseEvent& event) override;
        void OpenFineEditDialog(const GUI::IMouseEvent& event);
        CGUISysStringFineEditDialog* GetDialog() const { return m_dialog.get(); }

    private:
        CGUIStringEditableViewer& m_owner;
        std::unique_ptr<CGUISysStringFineEditDialog> m_dialog;
    };

private:
    Controls::CStringControl m_control;
    Graphics::CTextDrawer m_drawer;
    CMouseEvents m_mouse;
};
} // namespace Orvik::DataModel::GUIWidgets
