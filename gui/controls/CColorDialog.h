#pragma once

#include "foundation/core/CColor.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class IObject;
}

namespace Orvik::GUI::Dialogs
{
class IColorDialogCallback;

// The system's colour dialog, reporting every colour the user tries. Made on
// the stack and shown on the GUI thread; one colour dialog runs at a time.
class CColorDialog
{
public:
    CColorDialog() = default;
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;
    virtual ~CColorDialog();

    // Null: the dialog starts without a colour of the caller's.
    void SetInitialColor(const Core::CColor* color);

    // Modal, owned by the object's window (or none). While it runs the
    // callback (may be null) hears each new colour once; OK reports the chosen
    // colour and answers true. A cancel reports the initial colour again,
    // undoing the preview, when there is one, and answers false.
    bool Show(IObject* owner, IColorDialogCallback* callback);

private:
    static wl::UINT_PTR Hook(wl::HWND dialog, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);

    Core::CColor m_initialColor;
    bool m_initialColorSet = false;
};
} // namespace Orvik::GUI::Dialogs
