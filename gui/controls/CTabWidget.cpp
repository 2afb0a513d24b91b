/*
 * Keeps a list of tabs with their pages and mirrors it into a native tab control once that window
 * exists. A tab's position in the list is also its index in the control, so both must change
 * together. Tabs may be added before creation; CreateInWidget then inserts them and applies the
 * stored selection. A click by the user arrives as two reflected notifications, the first hiding
 * the old page and the second showing the new one, while SetSelectedIndex does both steps itself
 * because TCM_SETCURSEL sends neither.
 */
#include "gui/controls/CTabWidget.h"

#include "graphics/IBitmap.h"
#include "gui/INativeEvent.h"
#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/ImageList.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"

namespace Orvik::GUI::Widgets
{
namespace
{
constexpr int kImageSize = 16;
constexpr int kInitialImages = 5;
constexpr int kImagesGrowth = 4;
} // namespace

CTabWidget::CTabWidget()
{
    SetSize({200, 200});
}

CTabWidget::~CTabWidget()
{
    RemoveAllTabs();
}

void CTabWidget::AddTab(ICreatableWidget* page, const char* title, int owned, const Graphics::IBitmap* image)
{
    // Stays -1, the control's index for no image, without a bitmap or when the image list cannot
    // be created.
    int imageIndex = -1;
    if (image != nullptr)
    {
        if (m_images == nullptr)
        {
            m_images =
                wl::ImageList_Create(kImageSize, kImageSize, wl::ILC_COLORDDB, kInitialImages, kImagesGrowth);
        }
        if (m_images != nullptr)
        {
            imageIndex = wl::ImageList_Add(m_images, image->GetHandle(), nullptr);
        }
    }
    const int position = static_cast<int>(m_tabs.size());
    m_tabs.push_back({page, owned, Core::CCharString(title), imageIndex});
    InsertItem(position);
    if (m_window != nullptr)
    {
        // Inserting the first item makes the control select it, so the selection is read back
        // before the new page is shown or hidden.
        m_selected = static_cast<int>(wl::SendMessage(m_window, wl::TCM_GETCURSEL, 0, 0));
    }
    if (m_selected == position)
    {
        ShowSelectedPage();
    }
    else if (page != nullptr)
    {
        page->SetVisible(false);
    }
}

void CTabWidget::InsertItem(int position)
{
    if (m_window == nullptr)
    {
        return;
    }
    const CTab& tab = m_tabs[static_cast<std::size_t>(position)];
    wl::TCITEM item;
    item.mask = wl::TCIF_TEXT | wl::TCIF_IMAGE;
    item.pszText = tab.title.GetCString();
    item.iImage = tab.image;
    wl::SendMessage(m_window, wl::TCM_INSERTITEMW, static_cast<wl::WPARAM>(position),
                    reinterpret_cast<wl::LPARAM>(&item));
}

void CTabWidget::RemoveAllTabs()
{
    if (m_window != nullptr)
    {
        wl::SendMessage(m_window, wl::TCM_DELETEALLITEMS, 0, 0);
    }
    if (m_images != nullptr)
    {
        wl::ImageList_Destroy(m_images);
        m_images = nullptr;
    }
    // m_tabs is emptied before any page is deleted, so a call back from a page's destructor finds
    // no tab instead of a dead page.
    std::vector<CTab> tabs;
    tabs.swap(m_tabs);
    for (const CTab& tab : tabs)
    {
        if (tab.owned == 1)
        {
            delete tab.page;
        }
    }
}

ICreatableWidget* CTabWidget::PageAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_tabs.size())
               ? m_tabs[static_cast<std::size_t>(index)].page
               : nullptr;
}

int CTabWidget::GetSelectedIndex()
{
    if (m_window != nullptr)
    {
        // While the window exists the control's own selection counts; m_selected serves before
        // that.
        m_selected = static_cast<int>(wl::SendMessage(m_window, wl::TCM_GETCURSEL, 0, 0));
    }
    return m_selected;
}

void CTabWidget::SetSelectedIndex(int index)
{
    m_selected = index;
    if (m_window == nullptr)
    {
        return;
    }
    // Returns the index selected before, or -1 for none. Going from tab 0 to tab 2 gives 0, so
    // page 0 is hidden and page 2 shown; choosing tab 2 again hides and reshows its page.
    const auto previous = static_cast<int>(wl::SendMessage(
        m_window, wl::TCM_SETCURSEL, static_cast<wl::WPARAM>(static_cast<unsigned>(index)), 0));
    if (previous != -1)
    {
        if (ICreatableWidget* const page = PageAt(previous))
        {
            page->SetVisible(false);
        }
    }
    ShowSelectedPage();
}

void CTabWidget::ShowSelectedPage()
{
    ICreatableWidget* const page = PageAt(GetSelectedIndex());
    if (page == nullptr)
    {
        return;
    }
    if (!page->IsCreated())
    {
        page->CreateInWidget(this);
    }
    page->SetVisible(true);
}

void CTabWidget::SetFont(const Graphics::IFont& font)
{
    m_font.SetFont(font, m_window);
}

Graphics::IFont* CTabWidget::GetFont()
{
    return m_font.GetFont(m_window);
}

bool CTabWidget::CreateInWidget(IWidget* parent)
{
    wl::InitCommonControls();
    CreateNativeControl(0, wl::WC_TABCONTROL, "", wl::WS_CHILD | wl::WS_TABSTOP, parent);
    m_font.Apply(m_window);
    // Tabs added before the window existed reach the control now, in order.
    for (int position = 0; position < static_cast<int>(m_tabs.size()); ++position)
    {
        InsertItem(position);
    }
    // The inserts can move the control's selection, so the stored index is set only after all
    // items are in.
    SetSelectedIndex(m_selected);
    return m_window != nullptr;
}

void CTabWidget::HandleMessage(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case wl::WM_DPICHANGED:
    case wl::WM_DPICHANGED_AFTERPARENT:
        m_font.Apply(m_window);
        break;
    case kReflectBase + wl::WM_NOTIFY:
        if (const auto* const header = reinterpret_cast<const wl::NMHDR*>(event.GetLParam()))
        {
            // The old tab is still current here, so GetSelectedIndex names the page to hide. The
            // result 0 lets the change go on.
            if (header->code == wl::TCN_SELCHANGING)
            {
                if (ICreatableWidget* const page = PageAt(GetSelectedIndex()))
                {
                    page->SetVisible(false);
                }
                event.SetResult(0);
                return;
            }
            if (header->code == wl::TCN_SELCHANGE)
            {
                // The control has already switched, so the same query now gives the new page.
                ShowSelectedPage();
                event.SetResult(0);
                return;
            }
        }
        break;
    default:
        break;
    }
    CWidget::HandleMessage(event);
}
} // namespace Orvik::GUI::Widgets
