#pragma once

#include "gui/controls/CFileDialog.h"

namespace Orvik::GUI::Dialogs
{
// Chooses a file to save to, asking before an existing file is replaced. A
// new file may be named unless the caller asks for an existing one.
class CFileSaveDialog : public CFileDialog
{
public:
    CFileSaveDialog();

protected:
    wl::BOOL RunSystemDialog(wl::OPENFILENAME& record) override;
};
} // namespace Orvik::GUI::Dialogs
