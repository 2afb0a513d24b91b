#pragma once

#include "skin/widgets/CMouseCoordinatesMouseControl.h"

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"

namespace Orvik::DataModel::GUIWidgets
{
class CGUIXYZoomSelector;

// The zoom selector's pointer input: a left drag draws a selection whose
// release zooms and centres the display on it (the end clamped to the
// zoomed content), the reset modifier click or a right click restores the
// zooms and offsets; hovering sets x and y as the coordinates pad does.
class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
{
public:
    CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next, CGUIXYZoomSelector& selector);

    // GUI::kModifierAlt or GUI::kModifierCtrl.
    void SetResetModifier(int modifier) { m_resetModifier = modifier; }
    bool IsSelecting() const { return m_selecting; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;

private:
    void Zoom(const Core::C2DPoint& end);

    CGUIXYZoomSelector& m_selector;
    Core::C2DPoint m_anchor;
    bool m_selecting;
    int m_resetModifier;
};

// The rectangle with corners a and b, both inside it, of non-negative size.
Core::C2DRectangle RectangleBetween(const Core::C2DPoint& a, const Core::C2DPoint& b);
} // namespace Orvik::DataModel::GUIWidgets
