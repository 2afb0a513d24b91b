/*
 * Builds the actions behind a skin's GUI action types and the table that lists them by name. The
 * file open and save dialogs share one CreateAction, which gets the concrete action from a virtual
 * call and then fills in the common attributes; the other types go straight to the installed
 * creator through a template. The creator is looked up whenever an action is made, so the table
 * can be built before one is installed.
 */
#include "skin/ui/GUIActionFactories.h"

#include "skin/ui/IFileDialogAction.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/model/SplitList.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
const char* ValueOr(const Containers::IConstNamedAttributes& attributes, const char* name,
                    const char* fallback)
{
    // Only a missing attribute takes the fallback; one that is present but empty is returned as it
    // is.
    const char* value = attributes.GetValue(name);
    return value != nullptr ? value : fallback;
}

std::string NormalizedPath(const char* text)
{
    Core::CCharString path(text);
    System::NormalizePath(path);
    return path.GetCString();
}

std::vector<std::string> NormalizedRoots(const char* list)
{
    std::vector<std::string> roots;
    for (const std::string& piece : SplitList(list))
    {
        if (!piece.empty())
        {
            std::string root = NormalizedPath(piece.c_str());
            // Checked again because normalizing may leave nothing. Dropped entries take no place
            // in the list: the pieces "A", empty and "B" give A at index 0 and B at index 1.
            if (!root.empty())
            {
                roots.push_back(std::move(root));
            }
        }
    }
    return roots;
}
} // namespace

ICustomAction*
CLaunchFileDialogActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    // The file types fall back to "*", but "file_path_string_id" has no fallback, so the creator
    // receives null when the attribute is missing. The unique_ptr frees the action if a later step
    // throws.
    std::unique_ptr<IFileDialogAction> action(CreateDialogAction(attributes.GetValue("file_path_string_id"),
                                                                 ValueOr(attributes, "file_types", "*")));
    if (action == nullptr)
    {
        // No creator is installed or it declined to make the action; null tells the caller that
        // there is none.
        return nullptr;
    }
    const char* bundles = ValueOr(attributes, "open_bundles", "");
    // Only the exact texts "false" and "0" turn this off. Other values, such as "no" or "False",
    // leave it on.
    action->SetOpenBundles(std::strcmp(bundles, "false") != 0 && std::strcmp(bundles, "0") != 0);
    action->SetFileNameStringId(ValueOr(attributes, "file_name_string_id", ""));
    action->SetTitle(ValueOr(attributes, "title", ""));
    action->SetResultParamId(ValueOr(attributes, "result_param_id", ""));
    action->SetRootPathIndexParamId(ValueOr(attributes, "root_path_index_param_id", ""));
    // The default path and the roots go through the same normalization, so both reach the action
    // in the same form.
    action->SetDefaultPath(NormalizedPath(attributes.GetValue("default_path")).c_str());
    action->SetRootPaths(NormalizedRoots(attributes.GetValue("root_path")));
    // Ownership passes to the caller here, once every attribute has been set.
    return action.release();
}

IFileDialogAction* CLaunchFileOpenDialogActionFactory::CreateDialogAction(const char* filePathStringId,
                                                                          const char* fileTypes)
{
    IGUIActionCreator* creator = GetGUIActionCreator();
    // The first argument picks the dialog: false opens a file, and the save factory below passes
    // true.
    return creator != nullptr
               ? creator->CreateFileDialogAction(false, filePathStringId, fileTypes, GetMessageLog())
               : nullptr;
}

IFileDialogAction* CLaunchFileSaveDialogActionFactory::CreateDialogAction(const char* filePathStringId,
                                                                          const char* fileTypes)
{
    IGUIActionCreator* creator = GetGUIActionCreator();
    return creator != nullptr
               ? creator->CreateFileDialogAction(true, filePathStringId, fileTypes, GetMessageLog())
               : nullptr;
}

const std::shared_ptr<const CCustomActionFactoryMap>& GetGUIActionTypes()
{
    // The lambda runs once, on the first call, and the language makes that initialization
    // thread-safe. Later calls return the same pointer, so the reference stays valid until the
    // process shuts down its statics.
    static const std::shared_ptr<const CCustomActionFactoryMap> types = []
    {
        auto made = std::make_shared<CCustomActionFactoryMap>();
        // The names are the ones a skin writes for its actions, so changing one breaks the skins
        // that use it. A new type needs a factory class and a line here, before the map becomes
        // const.
        made->Add("DisplayFileOpenDialog", new CLaunchFileOpenDialogActionFactory, true, nullptr);
        made->Add("DisplayFileSaveDialog", new CLaunchFileSaveDialogActionFactory, true, nullptr);
        made->Add("DisplayFolderSelectDialog", new CLaunchFolderSelectDialogActionFactory, true, nullptr);
        made->Add("DisplayMessageBox", new CShowMessageBoxActionFactory, true, nullptr);
        made->Add("OpenUrl", new COpenURLActionFactory, true, nullptr);
        made->Add("OpenDirectory", new COpenDirectoryActionFactory, true, nullptr);
        made->Add("DisplayObjectLoadDialog", new CLaunchObjectLoadDialogActionFactory, true, nullptr);
        made->Add("DisplayObjectSaveDialog", new CLaunchObjectSaveDialogActionFactory, true, nullptr);
        made->Add("CopyObject", new CCopyObjectActionFactory, true, nullptr);
        made->Add("PasteObject", new CPasteObjectActionFactory, true, nullptr);
        made->Add("LoadObject", new CLoadObjectActionFactory, true, nullptr);
        made->Add("SaveObject", new CSaveObjectActionFactory, true, nullptr);
        // From here the map can be reached only as const, which is what allows model factories to
        // share it without copying.
        return std::shared_ptr<const CCustomActionFactoryMap>(std::move(made));
    }();
    return types;
}

void RegisterGUIActionFactories(CSkinModelFactory& factory)
{
    // Passes on the shared map itself; no factories are created for this model factory here,
    // except when this call is the first to build the map.
    factory.SetGUIActionTypes(GetGUIActionTypes());
}
} // namespace Orvik::AppEngine::GUIActions
