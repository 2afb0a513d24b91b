#pragma once

#include "gui/CWidget.h"
#include "gui/controls/CDeferredEvents.h"
#include "gui/controls/CNativeFontHolder.h"

#include <cstdint>

class IDropDownListEventsHandler;

namespace Orvik::GUI::Widgets
{
// A drop-down list ("ComboBox" with CBS_DROPDOWNLIST). The items and the
// selection live in the control, so they exist only with its window; the
// user's selection notifications go to the derived class's events handler.
class CDropDownListWidgetBase : public CWidget
{
public:
    CDropDownListWidgetBase();
    ~CDropDownListWidgetBase() override;

    // The handler of the selection notifications; the derived class owns it.
    virtual IDropDownListEventsHandler& GetEventsHandler() = 0;

    // The index of the new item, or CB_ERR / CB_ERRSPACE; CB_ERR without a
    // window (the item is not kept).
    int AddItem(const char* text);
    void ReserveItems(int count, int textBytes);
    int GetItemCount() const;
    // -1 when nothing is selected.
    int GetSelectedIndex() const;
    // Silent: the handler is not called. -1 clears the selection.
    void SetSelectedIndex(std::int32_t index);
    void RemoveAllItems();
    void SetFont(const Graphics::IFont& font);
    Graphics::IFont* GetFont();

    bool IsTransparent() const override { return true; }
    void SetVisible(bool visible) override;
    bool CreateInWidget(IWidget* parent) override;
    void ProcessMessage(INativeEvent& event) override;
    void HandleMessage(INativeEvent& event) override;

private:
    wl::LRESULT Send(wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) const;

    CNativeFontHolder m_font;
    CDeferredEvents m_deferred;
};
} // namespace Orvik::GUI::Widgets
