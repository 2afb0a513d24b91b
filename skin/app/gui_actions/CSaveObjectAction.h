#pragma once

#include "skin/app/gui_actions/CRootFolders.h"

#include "datamodel/CaptureIdentities.h"
#include "skin/model/CBaseCustomAction.h"
#include "system/CAllowedFolders.h"

#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine::GUIActions
{
// "SaveObject": writes a model object to the file that a fixed path or a
// model string names, a relative path joined to a root folder. Such paths
// are written only where the model's folders admit writing; a failed save
// is silent.
class CSaveObjectAction : public CBaseCustomAction
{
public:
    // Reads "object_id", "file_path_string_id", "file_path", "root_path",
    // "root_path_index_param_id", "applicative_type" and "save_context".
    explicit CSaveObjectAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    // Writes to a path the user chose (in a dialog, say), wherever it lies.
    bool SaveToChosenFile(const char* path);

private:
    std::string m_objectId;
    std::string m_filePath;
    std::string m_filePathStringId;
    std::string m_rootIndexParamId;
    std::string m_applicativeType;
    std::string m_saveContext;
    CRootFolders m_roots;
    Runtime::IDynamicObject* m_target = nullptr;
    const DataModel::IConstCaptureString* m_filePathString = nullptr;
    const DataModel::IConstCaptureParam* m_rootIndexParam = nullptr;
    System::CAllowedFolders m_folders;
};
} // namespace Orvik::AppEngine::GUIActions
