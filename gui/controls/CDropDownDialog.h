#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/ICommand.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CTextLightWidget.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/CWindow.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CDropDownList.h"

#include <vector>

namespace Orvik::GUI::Dialogs
{
// A small modal dialog that asks for one entry of a list: a line of text, a
// drop-down list of the choices and the buttons "Ok" and "Cancel". The caller
// adds the choices and the text, gives the window a title, creates it (in a
// parent widget or window, or under an owner window) and shows it.
class CDropDownDialog : public CWindow, public CWidgetEventsTarget
{
public:
    CDropDownDialog();
    ~CDropDownDialog() override;

    // Choices are added before the window is created; null adds an empty one.
    void AddItem(const char* text);
    // The line above the list; may change at any time.
    void SetText(const char* text);
    // Runs the created window modally with its owner disabled until it is
    // gone. True when it was closed with Ok; index receives the list's
    // selection when a button closed it, -1 otherwise (Escape, the close box,
    // or a window that could not be created).
    bool Show(int& index);

    bool CreateNativeWindow(wl::HWND parent) override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const IEvent& event) override;

private:
    void OnOk();
    void OnCancel();
    void Close(bool accepted);

    Core::ICommand* m_okListener = nullptr;
    Core::ICommand* m_cancelListener = nullptr;
    LightWidgets::CTextLightWidget m_label;
    CLightWidgetAdapter m_labelHost;
    Widgets::CDropDownList m_list;
    Widgets::CButton m_okButton;
    Widgets::CButton m_cancelButton;
    bool m_accepted = false;
    std::vector<Core::CCharString> m_items;
    int m_longestItem = 0;
    int m_chosenIndex = -1;
};
} // namespace Orvik::GUI::Dialogs
