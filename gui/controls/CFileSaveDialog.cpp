/*
 * Lets a new name through by default and adds the overwrite question before the save dialog runs.
 */
#include "gui/controls/CFileSaveDialog.h"

namespace Orvik::GUI::Dialogs
{
CFileSaveDialog::CFileSaveDialog() : CFileDialog(false) {}

wl::BOOL CFileSaveDialog::RunSystemDialog(wl::OPENFILENAME& record)
{
    record.Flags |= wl::OFN_OVERWRITEPROMPT;
    return wl::GetSaveFileName(&record);
}
} // namespace Orvik::GUI::Dialogs
