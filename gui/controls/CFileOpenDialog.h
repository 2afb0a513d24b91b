#pragma once

#include "gui/controls/CFileDialog.h"

namespace Orvik::GUI::Dialogs
{
// Chooses a file to open; the file must exist unless the caller says
// otherwise.
class CFileOpenDialog : public CFileDialog
{
public:
    CFileOpenDialog();

protected:
    wl::BOOL RunSystemDialog(wl::OPENFILENAME& record) override;
};
} // namespace Orvik::GUI::Dialogs
