/*
 * Runs a file dialog on behalf of model objects. Connect looks up the objects by id, so the id
 * setters must run before it. Execute creates the open or save dialog, lets Propose choose its
 * starting file or folder, shows it and passes a chosen path to Store. ProposedPath resolves the
 * stored path against the root folders, and Store turns a chosen path back into that form. Objects
 * without an id stay null, and the later steps check for that.
 */
#include "skin/app/gui_actions/CLaunchFileDialogAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ChosenFiles.h"
#include "skin/app/gui_actions/ParamIndex.h"
#include "skin/app/gui_actions/ConnectLookup.h"
#include "skin/app/gui_actions/DialogSupport.h"

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "gui/controls/CFileOpenDialog.h"
#include "gui/controls/CFileSaveDialog.h"
#include "system/Folders.h"

#include <cmath>
#include <memory>
#include <type_traits>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// Looks at the folder only, so the file itself may be missing. A bare file name has an empty
// parent and is checked against the current folder, ".".
bool FolderOfExists(const std::string& path)
{
    const std::unique_ptr<char[]> folder(System::GetParentFolder(path.c_str()));
    return System::FolderExists(*folder.get() != '\0' ? folder.get() : ".");
}

std::string JoinedPath(const std::string& folder, const std::string& name)
{
    Core::CCharString joined(folder.c_str());
    System::AppendPathComponent(joined, name.c_str());
    System::NormalizePath(joined);
    return joined.GetCString();
}

std::string NameWithoutExtension(const std::string& path)
{
    const std::unique_ptr<char[]> name(System::GetFileNameWithoutExtension(path.c_str()));
    return name != nullptr ? name.get() : "";
}
} // namespace

CLaunchFileDialogAction::CLaunchFileDialogAction(bool save, const char* filePathStringId,
                                                 const char* fileTypes)
    : m_save(save), m_filePathStringId(filePathStringId != nullptr ? filePathStringId : ""),
      m_fileTypes(fileTypes != nullptr ? fileTypes : "*")
{
}

// A failed lookup does not stop the others: the remaining objects are still bound, and the result
// is false if one that was named is missing.
bool CLaunchFileDialogAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    if (m_save)
    {
        m_defaultExtension = DefaultExtension(m_fileTypes);
    }
    m_folders = model.GetAllowedFolders();
    bool result = true;
    // Wanted is the interface behind the pointer passed in: for an ICaptureString*& the reference
    // and then the pointer are stripped, which leaves ICaptureString for LookUp.
    const auto lookUp = [&](const std::string& id, auto*& found, const char* kind)
    {
        using Wanted = std::remove_pointer_t<std::remove_reference_t<decltype(found)>>;
        // An empty id means the object is not used; that is no failure.
        if (!id.empty())
        {
            found = LookUp<Wanted>(model, id, log, kind);
            result = result && found != nullptr;
        }
    };
    lookUp(m_filePathStringId, m_filePathString, "writable string");
    lookUp(m_fileNameStringId, m_fileNameString, "writable string");
    lookUp(m_resultParamId, m_resultParam, "writable parameter");
    lookUp(m_rootIndexParamId, m_rootIndexParam, "writable parameter");
    return result;
}

void CLaunchFileDialogAction::Disconnect()
{
    m_filePathString = nullptr;
    m_fileNameString = nullptr;
    m_resultParam = nullptr;
    m_rootIndexParam = nullptr;
}

// With roots "/a" and "/b", preferred 1 and the stored path "x/y.wav", this tries the folder
// "/b/x" first and then "/a/x" and "/b/x" in list order. The first that exists gives the result,
// such as "/a/x/y.wav"; if none does, the result is "".
std::string CLaunchFileDialogAction::ProposedPath(int preferred) const
{
    const char* value = m_filePathString != nullptr ? m_filePathString->GetValue() : nullptr;
    const std::string path = NormalizedPath(value != nullptr ? value : "");
    if (path.empty())
    {
        return "";
    }
    // An absolute path is not tied to the roots; it only needs an existing folder.
    if (System::IsAbsolutePath(path.c_str()))
    {
        return FolderOfExists(path) ? path : "";
    }
    // Tested before the path is joined to a root, so such a path never reaches the folder checks
    // below.
    if (CRootFolders::ClimbsOut(path))
    {
        return "";
    }
    if (preferred >= 0 && FolderOfExists(JoinedPath(m_roots.GetAt(preferred), path)))
    {
        return JoinedPath(m_roots.GetAt(preferred), path);
    }
    for (int i = 0; i < m_roots.GetCount(); ++i)
    {
        const std::string joined = JoinedPath(m_roots.GetAt(i), path);
        if (FolderOfExists(joined))
        {
            return joined;
        }
    }
    return "";
}

void CLaunchFileDialogAction::Propose(GUI::Dialogs::CFileDialog& dialog)
{
    // A negative index means that no root is preferred, which the checks for >= 0 rely on.
    const int preferred = m_roots.ValidIndex(
        ParamIndex(m_rootIndexParam));
    const char* name = m_fileNameString != nullptr ? m_fileNameString->GetValue() : nullptr;
    const std::string fileName = name != nullptr ? name : "";
    const std::string proposed = ProposedPath(preferred);
    if (!proposed.empty())
    {
        // The proposed path already carries its folder, so no initial directory is set.
        dialog.SetFileName(proposed.c_str());
        return;
    }
    std::string folder = m_defaultFolder;
    // The default folder comes first, then the preferred root, then the first root.
    if (folder.empty() && !m_roots.IsEmpty())
    {
        folder = m_roots.GetAt(preferred >= 0 ? preferred : 0);
    }
    if (!folder.empty())
    {
        PrepareInitialFolder(folder, m_folders);
        dialog.SetInitialDirectory(folder.c_str());
    }
    const char* current = m_filePathString != nullptr ? m_filePathString->GetValue() : nullptr;
    const std::unique_ptr<char[]> last(System::GetFileName(current != nullptr ? current : ""));
    // A save dialog still gets a name when the stored path could not be proposed: the last part of
    // that path if there is one, otherwise the file name string.
    if (m_save && (last != nullptr || !fileName.empty()))
    {
        dialog.SetFileName(JoinedPath(folder, last != nullptr ? last.get() : fileName).c_str());
    }
}

void CLaunchFileDialogAction::Store(const std::string& chosen)
{
    if (m_filePathString != nullptr || m_rootIndexParam != nullptr)
    {
        // FindRoot may rewrite the path it is given, so it works on a copy and chosen stays whole
        // for the file name below. It must run before the path is stored.
        std::string path = chosen;
        const int root = m_roots.FindRoot(path);
        // The index is set before the path, so code that reacts to the new path can already read
        // the root that belongs to it.
        SetInCapture(m_rootIndexParam, root);
        if (m_filePathString != nullptr)
        {
            m_filePathString->SetValue(path.c_str());
        }
    }
    if (m_fileNameString != nullptr)
    {
        m_fileNameString->SetValue(NameWithoutExtension(chosen).c_str());
    }
}

void CLaunchFileDialogAction::Execute()
{
    std::unique_ptr<GUI::Dialogs::CFileDialog> dialog;
    if (m_save)
    {
        dialog = std::make_unique<GUI::Dialogs::CFileSaveDialog>();
        if (!m_defaultExtension.empty())
        {
            dialog->SetDefaultExtension(m_defaultExtension.c_str());
        }
    }
    else
    {
        dialog = std::make_unique<GUI::Dialogs::CFileOpenDialog>();
    }
    // Opening needs an existing file, while saving may name a new one.
    dialog->SetFileMustExist(!m_save);
    Propose(*dialog);
    dialog->AddFilter(m_fileTypes.c_str(), m_fileTypes.c_str());
    dialog->SetTitle(m_title.empty() ? nullptr : m_title.c_str());
    char* path = nullptr;
    const bool chosen = dialog->Show(nullptr, path);
    // Done before chosen is tested, so what Show left in path is taken over after a cancel as
    // well.
    const std::string file = TakeChosenPath(path);
    if (chosen)
    {
        if (!m_save)
        {
            // Admitted before Store, because a change of the path string may make other code read
            // the file at once.
            AdmitChosenFile(file);
        }
        Store(file);
    }
    // Written last, and on a cancel too: a reader that sees 1 finds the path and name already
    // stored.
    SetInCapture(m_resultParam, chosen ? 1.0 : 0.0);
}
} // namespace Orvik::AppEngine::GUIActions
