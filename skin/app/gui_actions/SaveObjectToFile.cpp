#include "skin/app/gui_actions/SaveObjectToFile.h"

#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/IFileSaver.h"
#include "datamodel/serialization/ModelValues.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"
#include "foundation/serialization/CXmlDataObject.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// A new empty file beside the target: its folder, "." and the target's name,
// random characters, then the target's extension. "" when none was made.
std::string CreateSiblingFile(const std::string& target)
{
    const std::unique_ptr<char[]> folder(System::GetParentFolder(target.c_str()));
    const std::unique_ptr<char[]> name(System::GetFileName(target.c_str()));
    const std::unique_ptr<char[]> extension(System::GetFileExtension(target.c_str()));
    if (name == nullptr)
    {
        return "";
    }
    std::string pattern = std::string(folder.get()) + "." + name.get() + ".XXXXXX" + extension.get();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkstemps(buffer.data(), static_cast<int>(std::strlen(extension.get())));
    if (descriptor < 0)
    {
        return "";
    }
    fchmod(descriptor, 0644);
    close(descriptor);
    return buffer.data();
}

bool WriteExportedFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                       const char* context)
{
    Containers::CNamedAttributes attributes;
    Serialization::CXmlDataObject document("Export", Serialization::kXmlAttributes);
    if (context != nullptr && *context != '\0')
    {
        attributes.SetAttribute("ApplicativeContext", context);
        document.SetContext(&attributes);
    }
    const char* dataType = DataModel::GetModelObjectTypeId(object);
    const bool written =
        document.WriteString("applicative_type", applicativeType != nullptr ? applicativeType : "") &&
        document.WriteString("data_type", dataType != nullptr ? dataType : "") &&
        DataModel::WriteModelObject(document, "content", object,
                                    &DataModel::CDataModelPersistencyPolicy::GetInstance());
    return written && document.SaveFile(path);
}

bool WriteFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
               const char* context)
{
    auto* saver = static_cast<DataModel::IFileSaver*>(
        Runtime::GetTypedInterface(object, Runtime::TTypeInfo<DataModel::IFileSaver>::Instance()));
    if (saver != nullptr && saver->Save(path))
    {
        return true;
    }
    return WriteExportedFile(object, path, applicativeType, context);
}
} // namespace

bool SaveObjectToFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                      const char* context)
{
    if (path == nullptr || *path == '\0')
    {
        return false;
    }
    const std::string temporary = CreateSiblingFile(path);
    if (temporary.empty())
    {
        return false;
    }
    if (WriteFile(object, temporary.c_str(), applicativeType, context) &&
        std::rename(temporary.c_str(), path) == 0)
    {
        return true;
    }
    std::remove(temporary.c_str());
    return false;
}
} // namespace Orvik::AppEngine::GUIActions
