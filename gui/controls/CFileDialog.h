#pragma once

#include "foundation/core/CCharString.h"
#include "windowing/dialogs/FileDialog.h"

#include <utility>
#include <vector>

namespace Orvik::GUI
{
class IObject;
}

namespace Orvik::GUI::Dialogs
{
// The system's file dialog for callers working with UTF-8 paths: made on the
// stack, configured, shown, destroyed. Paths are normalised ("/" separators,
// "." and ".." folded, no trailing separator).
class CFileDialog
{
public:
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual ~CFileDialog();

    // Null clears it: the dialog shows its own title.
    void SetTitle(const char* title);
    // The folder the dialog opens in; null clears it.
    void SetInitialDirectory(const char* path);
    // The proposed file, with or without a folder; null clears it.
    void SetFileName(const char* path);
    // Added to a saved name without extension (no dot).
    void SetDefaultExtension(const char* extension);
    void SetFileMustExist(bool mustExist);
    // Patterns separated by ";", as "*.wav;*.aif".
    void AddFilter(const char* description, const char* pattern);

    // Modal, owned by the object's window (or none). On success path receives
    // a new array (the caller deletes it with delete[]) holding the chosen
    // path; otherwise path is null. A cancel is silent; any other failure is
    // shown in an error box.
    bool Show(IObject* owner, char*& path);

protected:
    explicit CFileDialog(bool fileMustExist);

    // Runs the system dialog over the filled record.
    virtual wl::BOOL RunSystemDialog(wl::OPENFILENAME& record) = 0;

private:
    Core::CCharString m_initialDirectory;
    Core::CCharString m_fileName;
    Core::CCharString m_title;
    Core::CCharString m_defaultExtension;
    bool m_fileMustExist;
    std::vector<std::pair<Core::CCharString, Core::CCharString>> m_filters;
};

// The text of the error box of a file dialog that failed: the extended and
// the last error, the file-name field and the initial folder (null: none).
Core::CCharString FormatFileDialogError(wl::DWORD extendedError, wl::DWORD lastError, const char* file,
                                        const char* directory);
} // namespace Orvik::GUI::Dialogs
