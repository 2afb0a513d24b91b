/*
 * Passes each text and caption on to the GUI layer's message box of the matching severity, with
 * the window handle given at construction as owner.
 */
#include "skin/ui/COwnedMessageBox.h"

#include "gui/MessageBoxes.h"

namespace Orvik::AppEngine
{
void COwnedMessageBox::ShowError(const char* text, const char* caption)
{
    GUI::ShowErrorMessageBox(m_owner, text, caption);
}

void COwnedMessageBox::ShowWarning(const char* text, const char* caption)
{
    GUI::ShowWarningMessageBox(m_owner, text, caption);
}

void COwnedMessageBox::ShowInfo(const char* text, const char* caption)
{
    GUI::ShowInfoMessageBox(m_owner, text, caption);
}
} // namespace Orvik::AppEngine
