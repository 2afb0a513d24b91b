/*
 * Builds a modal dialog around a drop-down list and reports which entry was picked. Choices are
 * collected in m_items first, because the native list can hold them only once OnCreate has made
 * its window. OnCreate then fills the list, lays out the widgets and connects the buttons; Show
 * blocks until Close, or another way of closing, destroys the window and leaves the result in the
 * members.
 */
#include "gui/controls/CDropDownDialog.h"

#include "foundation/core/TCommand.h"
#include "gui/CenterWindow.h"
#include "gui/WindowCreation.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/CWidgetLayoutCell.h"

#include <algorithm>
#include <cstring>

namespace Orvik::GUI::Dialogs
{
namespace
{
// A rigid child placed with the alignments, spanning the relative width when
// it is not negative.
void AddRigid(Layout::IGroupLayoutCell& parent, Layout::ILayoutCell* cell,
              Core::Align::EHAlign hAlign = Core::Align::kHCenter, float relativeWidth = -1.0f)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(hAlign);
    options.SetVAlign(Core::Align::kVCenter);
    if (relativeWidth >= 0.0f)
    {
        options.SetRelativeWidth(relativeWidth);
    }
    parent.AddCell(cell, options, 1);
}

Layout::ILayoutCell* NewWidgetCell(IWidget* widget)
{
    return new CWidgetLayoutCell(widget, 0, 0, 0, Layout::kLayoutColumn);
}
} // namespace

CDropDownDialog::CDropDownDialog()
    : CWidgetEventsTarget(CWindow::GetEventsTarget()), m_label(true, true), m_labelHost(&m_label, false)
{
    GetDefaultButtonManager().AddButton(&m_okButton);
    GetDefaultButtonManager().AddButton(&m_cancelButton);
    SetCloseOnEscape(true);
}

CDropDownDialog::~CDropDownDialog()
{
    // The buttons are members and die before the CWindow base, so the manager has to let go of
    // them here.
    GetDefaultButtonManager().RemoveAllButtons();
    m_okButton.GetClickEvent().RemoveListener(m_okListener, true);
    m_cancelButton.GetClickEvent().RemoveListener(m_cancelListener, true);
}

void CDropDownDialog::AddItem(const char* text)
{
    m_items.emplace_back(text);
    if (text != nullptr)
    {
        // Counted in bytes without the ending zero, for ReserveItems: "Red" and "Orange" give 6.
        m_longestItem = std::max(m_longestItem, static_cast<int>(std::strlen(text)));
    }
}

void CDropDownDialog::SetText(const char* text)
{
    m_label.GetText().SetValue(text);
}

bool CDropDownDialog::Show(int& index)
{
    // Reset on each run, so a window that goes away without Close leaves false and -1.
    m_accepted = false;
    m_chosenIndex = -1;
    RunModal(true);
    index = m_chosenIndex;
    return m_accepted;
}

bool CDropDownDialog::CreateNativeWindow(wl::HWND parent)
{
    return CreateDialogWindow(*this, parent, 0);
}

bool CDropDownDialog::OnCreate(const IEvent&)
{
    IWidget* const content = GetContentWidget();
    if (content == nullptr)
    {
        return false;
    }
    // The list needs its window before the items are added, since an item added without one is not
    // kept.
    m_list.CreateInWidget(content);
    m_list.ReserveItems(static_cast<int>(m_items.size()), m_longestItem);
    for (const Core::CCharString& item : m_items)
    {
        m_list.AddItem(item.GetCString());
    }
    // The first entry is preselected, so Ok pressed straight away answers 0. An empty list has
    // nothing to select, and Ok then gives -1.
    m_list.SetSelectedIndex(0);
    m_okButton.CreateInWidget(content);
    m_cancelButton.CreateInWidget(content);
    m_labelHost.CreateInWidget(content);
    GetDefaultButtonManager().SetDefaultButton(&m_okButton);
    m_okButton.SetText("Ok");
    m_cancelButton.SetText("Cancel");

    // The text, the list across the whole width, and the buttons on the
    // right; the root gives the window the size of its content.
    CWidgetLayoutCell root(content, 20, 10, 5, Layout::kLayoutColumn);
    root.SetAutoSize(true);
    AddRigid(root, NewWidgetCell(&m_labelHost));
    AddRigid(root, NewWidgetCell(&m_list), Core::Align::kHCenter, 1.0f);
    AddRigid(root, new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn));
    auto* const buttons = new Layout::CGroupLayoutCell(0, 0, 0, 0, 10, Layout::kLayoutRow);
    AddRigid(*buttons, NewWidgetCell(&m_okButton));
    AddRigid(*buttons, NewWidgetCell(&m_cancelButton));
    AddRigid(root, buttons, Core::Align::kRight);
    root.LayoutAt({0.0, 0.0});
    CenterWindow(*this);
    // The buttons and their click events outlive the window. If it is created again, a second
    // listener would make one click call OnOk twice.
    if (m_okListener == nullptr)
    {
        m_okListener = new Core::TCommand<CDropDownDialog>(this, &CDropDownDialog::OnOk);
        m_okButton.GetClickEvent().AddListener(m_okListener);
    }
    if (m_cancelListener == nullptr)
    {
        m_cancelListener = new Core::TCommand<CDropDownDialog>(this, &CDropDownDialog::OnCancel);
        m_cancelButton.GetClickEvent().AddListener(m_cancelListener);
    }
    m_list.SetFocus(true);
    return true;
}

void CDropDownDialog::OnOk()
{
    Close(true);
}

void CDropDownDialog::OnCancel()
{
    Close(false);
}

void CDropDownDialog::Close(bool accepted)
{
    m_accepted = accepted;
    // The selection lives in the native list, so it must be read before the window is destroyed.
    // Cancel records it too; only m_accepted tells the two apart.
    m_chosenIndex = m_list.GetSelectedIndex();
    DestroySystemObject();
}
} // namespace Orvik::GUI::Dialogs
