#pragma once

#include "foundation/core/C2DSize.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TOwnership.h"
#include "graphics/CColorDrawer.h"
#include "gui/CKeyboardTarget.h"
#include "gui/CMouseTarget.h"
#include "gui/CWidget.h"

namespace Orvik::GUI::Widgets
{
// Shows one content widget larger than itself and scrolls it with the
// window's scroll bars, the wheel and the arrow and page keys. The scroll
// ranges follow the content's size and the pages the pane's client size, in
// logical units.
class CScrollablePane : public CWidget
{
public:
    CScrollablePane();
    ~CScrollablePane() override;

    // Replaces the content (an owned old one is deleted) and places the new
    // one at the pane's origin.
    void SetContent(IWidget* content, bool owned);
    void UpdateScrollRanges();
    // Kept for the next creation as well.
    void ShowHorizontalScrollBar(bool show);
    void ShowVerticalScrollBar(bool show);
    void SetHorizontalLineStep(int step) { m_horizontalStep = step; }
    void SetVerticalLineStep(int step) { m_verticalStep = step; }
    // By steps of the line step; clamped to the range.
    void ScrollHorizontally(int count);
    void ScrollVertically(int count);

    bool CreateInWidget(IWidget* parent) override;
    bool PreProcessMessage(INativeEvent& event, Core::INotify*& notify) override;
    void HandleMessage(INativeEvent& event) override;
    Graphics::I2DGraphics* GetGraphics() override { return &m_background; }
    IMouseTarget& GetMouseTarget() override { return m_mouse; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_keyboard; }

private:
    class CPaneMouseTarget : public CMouseTarget
    {
    public:
        CPaneMouseTarget(CScrollablePane& pane, IMouseTarget& next) : CMouseTarget(&next), m_pane(pane) {}
        void OnMouseWheel(const IMouseWheelEvent& event) override;

    private:
        CScrollablePane& m_pane;
    };

    class CPaneKeyboardTarget : public CKeyboardTarget
    {
    public:
        CPaneKeyboardTarget(CScrollablePane& pane, IKeyboardTarget& next)
            : CKeyboardTarget(&next), m_pane(pane)
        {
        }
        bool WantsKey(const IKeyEvent& event) override;
        void OnKeyDown(const IKeyEvent& event) override;

    private:
        CScrollablePane& m_pane;
    };

    void SetScrollBars();
    // Moves the bar's position by the logical delta; the window's contents
    // follow by the distance the position really moved.
    void ScrollBarBy(int bar, int delta);
    void ScrollToPosition(int bar, int position);
    void OnScrollRequest(int bar, wl::WORD request);
    int GetPage(int bar);
    bool HasBar(int bar) const;

    CPaneMouseTarget m_mouse;
    CPaneKeyboardTarget m_keyboard;
    Graphics::CColorDrawer m_background;
    Core::C2DSize m_contentSize;
    int m_horizontalStep = 1;
    int m_verticalStep = 1;
    Core::TOwnership<IWidget> m_content;
    Core::TCommand<CScrollablePane> m_sizeListener;
    unsigned m_creationDpi = 0;
    bool m_horizontalBar = false;
    bool m_verticalBar = false;
};
} // namespace Orvik::GUI::Widgets
