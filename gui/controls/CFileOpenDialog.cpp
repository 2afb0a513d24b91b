/*
 * Asks for an existing file by default and runs the shared record through the system's open
 * dialog.
 */
#include "gui/controls/CFileOpenDialog.h"

namespace Orvik::GUI::Dialogs
{
CFileOpenDialog::CFileOpenDialog() : CFileDialog(true) {}

wl::BOOL CFileOpenDialog::RunSystemDialog(wl::OPENFILENAME& record)
{
    return wl::GetOpenFileName(&record);
}
} // namespace Orvik::GUI::Dialogs
