#pragma once

#include "foundation/core/CCharString.h"
#include "gui/CWidget.h"
#include "gui/controls/CNativeFontHolder.h"

#include <vector>

namespace Orvik::Graphics
{
class IBitmap;
}

namespace Orvik::GUI::Widgets
{
// A tab control ("SysTabControl32") that switches between page widgets:
// only the selected page is visible, and a page's window is created inside
// the tab widget the first time it is shown. Laying the pages out over the
// control's display area is the owner's task.
class CTabWidget : public CWidget
{
public:
    CTabWidget();
    ~CTabWidget() override;

    // Appends a tab; with owned 1 the tab widget deletes the page. The image
    // (may be null) goes to the widget's image list, which the control does
    // not show.
    void AddTab(ICreatableWidget* page, const char* title, int owned, const Graphics::IBitmap* image);
    // Deletes the owned pages; the stored selection stays as it is.
    void RemoveAllTabs();
    int GetSelectedIndex();
    void SetSelectedIndex(int index);
    // Creates the selected page when needed and shows it.
    void ShowSelectedPage();
    void SetFont(const Graphics::IFont& font);
    Graphics::IFont* GetFont();

    bool CreateInWidget(IWidget* parent) override;
    void HandleMessage(INativeEvent& event) override;

private:
    struct CTab
    {
        ICreatableWidget* page;
        int owned;
        Core::CCharString title;
        int image;
    };

    void InsertItem(int position);
    ICreatableWidget* PageAt(int index) const;

    wl::HIMAGELIST m_images = nullptr;
    std::vector<CTab> m_tabs;
    int m_selected = -1;
    CNativeFontHolder m_font;
};
} // namespace Orvik::GUI::Widgets
