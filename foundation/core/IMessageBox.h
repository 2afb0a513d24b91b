#pragma once

namespace Orvik::Core
{
// A modal message box of the user interface, bound by its maker to the parent
// window it is modal on. Each call shows the UTF-8 text under the UTF-8 caption
// with the error, warning or information icon and returns when the user closes it.
class IMessageBox
{
public:
    virtual void ShowError(const char* text, const char* caption) = 0;
    virtual void ShowWarning(const char* text, const char* caption) = 0;
    virtual void ShowInfo(const char* text, const char* caption) = 0;
    virtual ~IMessageBox() = default;
};
} // namespace Orvik::Core
