/*
 * Shows modal message boxes, either with a fixed icon or with up to four custom buttons. For the
 * latter, ShowMessageBox packs the captions into one newline-separated string, adds icon and
 * timeout, and turns the box's answer back into a button index. Null texts are replaced by empty
 * ones before the call.
 */
#include "gui/MessageBoxes.h"

#include "windowing/dialogs/MessageBox.h"

#include <algorithm>

namespace Orvik::GUI
{
namespace
{
constexpr std::size_t kMaxButtonsText = 259;

wl::UINT IconStyle(int icon)
{
    switch (icon)
    {
    case 1:
        return wl::MB_ICONINFORMATION;
    case 2:
        return wl::MB_ICONERROR;
    case 3:
        return wl::MB_ICONWARNING;
    default:
        return 0;
    }
}

// Style bit of the custom-button box: no button texts from resources.
constexpr wl::UINT kCustomButtonsStyle = 0x20000000;
} // namespace

void ShowErrorMessageBox(wl::HWND parent, const char* text, const char* caption)
{
    wl::MessageBox(parent, text != nullptr ? text : "", caption != nullptr ? caption : "", wl::MB_ICONERROR);
}

void ShowInfoMessageBox(wl::HWND parent, const char* text, const char* caption)
{
    wl::MessageBox(parent, text != nullptr ? text : "", caption != nullptr ? caption : "",
                   wl::MB_ICONINFORMATION);
}

void ShowWarningMessageBox(wl::HWND parent, const char* text, const char* caption)
{
    wl::MessageBox(parent, text != nullptr ? text : "", caption != nullptr ? caption : "",
                   wl::MB_ICONWARNING);
}

std::string JoinMessageBoxButtons(const CMessageBoxRequest& request)
{
    std::string joined;
    // The clamp keeps the loop inside the four-element array: a count of 7 reads four captions, a
    // negative one none.
    const int count = std::clamp(request.buttonCount, 0, 4);
    for (int i = 0; i < count; ++i)
    {
        std::string caption = request.buttons[i] != nullptr ? request.buttons[i] : "";
        // The newline separates captions, so one inside a caption would split it into two buttons.
        std::replace(caption.begin(), caption.end(), '\n', ' ');
        if (i > 0)
        {
            joined += '\n';
        }
        joined += caption;
    }
    // The limit covers the separators as well as the captions.
    if (joined.size() > kMaxButtonsText)
    {
        joined.resize(kMaxButtonsText);
    }
    return joined;
}

int ShowMessageBox(const CMessageBoxRequest& request)
{
    // The parameters keep only a pointer into this string, so it must live until the box has
    // closed.
    const std::string buttons = JoinMessageBoxButtons(request);
    wl::MESSAGEBOXPARAMS params;
    params.customButtons = buttons.c_str();
    // Negative values become 0 before the cast, which would otherwise turn them into a huge
    // unsigned timeout.
    params.timeoutSeconds = request.timeoutSeconds > 0 ? static_cast<wl::UINT>(request.timeoutSeconds) : 0;
    const int answer = wl::MessageBoxEx(request.parent, request.text != nullptr ? request.text : "",
                                        request.caption != nullptr ? request.caption : "",
                                        IconStyle(request.icon) | kCustomButtonsStyle, params);
    if (answer == wl::IDOK)
    {
        return 0;
    }
    // Custom identifiers are consecutive: the first plus 2 gives index 2. An answer outside the
    // four gives -1.
    const int index = answer - wl::ID_CUSTOM_BUTTON_FIRST;
    return index >= 0 && index < 4 ? index : -1;
}
} // namespace Orvik::GUI
