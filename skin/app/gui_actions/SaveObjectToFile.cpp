/*
 * Saves one object so that the target is either fully replaced or left as it was. SaveObjectToFile
 * pins the target's folder with an open descriptor, checks that folder against the allowed ones,
 * makes a temporary sibling, fills it and renames it over the target. The check comes before the
 * sibling is made, so a refused folder is never touched. Creating and writing go through the /proc
 * path of the descriptor, renaming and removing through the descriptor itself, so each step acts
 * on the same folder.
 */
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
#include "system/CAllowedFolders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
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
// The target's folder, opened once; its path through /proc reaches that very
// folder whatever happens to its name meanwhile.
class CPinnedFolder
{
public:
    explicit CPinnedFolder(const std::string& target)
    {
        // The returned arrays belong to this code and are freed when the constructor ends. A
        // target without a file name leaves the descriptor at -1, which IsOpen reports.
        const std::unique_ptr<char[]> folder(System::GetParentFolder(target.c_str()));
        const std::unique_ptr<char[]> name(System::GetFileName(target.c_str()));
        if (folder == nullptr || name == nullptr || *name.get() == '\0')
        {
            return;
        }
        m_name = name.get();
        // A bare name such as "skin.xml" has an empty folder part and is taken in the current
        // directory.
        m_descriptor = open(*folder.get() != '\0' ? folder.get() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_descriptor >= 0)
        {
            m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
        }
    }
    ~CPinnedFolder()
    {
        if (m_descriptor >= 0)
        {
            close(m_descriptor);
        }
    }
    CPinnedFolder(const CPinnedFolder&) = delete;
    CPinnedFolder& operator=(const CPinnedFolder&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }
    // Whether the folder as opened lies where the folders let write.
    bool MayWrite(const System::CAllowedFolders& folders) const
    {
        // realpath needs room for PATH_MAX bytes. It follows the /proc link to where the opened
        // folder lies now, so the check judges the real place and not the path the caller passed.
        char resolved[PATH_MAX];
        if (realpath(m_path.c_str(), resolved) == nullptr)
        {
            return false;
        }
        const std::string target = std::string(resolved) + "/" + m_name;
        return folders.MayWrite(target.c_str());
    }
    // A new empty file in the folder: "." and the target's name, random
    // characters, then the target's extension; its name, "" when none was
    // made.
    std::string CreateSiblingFile() const
    {
        // mkstemps needs the six X directly before a suffix whose length it is told. With the
        // target "a.xml" and the extension ".xml" the name starts as ".a.xml.XXXXXX.xml" and the
        // suffix length is 4.
        const std::unique_ptr<char[]> extension(System::GetFileExtension(m_name.c_str()));
        const std::string name = "." + m_name + ".XXXXXX" + extension.get();
        // mkstemps writes the chosen characters back into its argument, hence a writable buffer
        // that ends in a zero byte.
        std::vector<char> buffer(m_path.begin(), m_path.end());
        buffer.push_back('/');
        buffer.insert(buffer.end(), name.begin(), name.end());
        buffer.push_back('\0');
        const int descriptor = mkstemps(buffer.data(), static_cast<int>(std::strlen(extension.get())));
        if (descriptor < 0)
        {
            return "";
        }
        // mkstemps creates the file readable by its owner alone. The rename keeps the mode, so
        // this becomes the mode of the saved target.
        fchmod(descriptor, 0644);
        close(descriptor);
        // Skips the folder path and the slash: ReplaceTarget and Remove want a name relative to
        // the descriptor.
        return std::string(buffer.data() + m_path.size() + 1);
    }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }
    bool ReplaceTarget(const std::string& name) const
    {
        // Both names lie in one folder, hence on one file system, where a rename swaps the target
        // in a single step.
        return renameat(m_descriptor, name.c_str(), m_descriptor, m_name.c_str()) == 0;
    }
    void Remove(const std::string& name) const { unlinkat(m_descriptor, name.c_str(), 0); }

private:
    int m_descriptor = -1;
    std::string m_path;
    std::string m_name;
};

bool WriteExportedFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                       const char* context)
{
    // Declared before the document, which is given a pointer to it, so that it is destroyed after
    // the document.
    Containers::CNamedAttributes attributes;
    Serialization::CXmlDataObject document("Export", Serialization::kXmlAttributes);
    if (context != nullptr && *context != '\0')
    {
        attributes.SetAttribute("ApplicativeContext", context);
        document.SetContext(&attributes);
    }
    const char* dataType = DataModel::GetModelObjectTypeId(object);
    // The && chain stops at the first failed write, and then SaveFile is not called. A null type
    // is written as an empty string, so both entries come before the content in either case.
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
    // Null when the object offers no such interface. That case and a saver that fails both end in
    // the exported form, written to the same path.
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
                      const char* context, const System::CAllowedFolders* folders)
{
    if (path == nullptr || *path == '\0')
    {
        return false;
    }
    const CPinnedFolder folder(path);
    if (!folder.IsOpen() || (folders != nullptr && !folder.MayWrite(*folders)))
    {
        return false;
    }
    const std::string temporary = folder.CreateSiblingFile();
    if (temporary.empty())
    {
        return false;
    }
    // The rename is tried only after a complete write. If either fails, the sibling is still there
    // under its temporary name and is removed below.
    if (WriteFile(object, folder.PathOf(temporary).c_str(), applicativeType, context) &&
        folder.ReplaceTarget(temporary))
    {
        return true;
    }
    folder.Remove(temporary);
    return false;
}
} // namespace Orvik::AppEngine::GUIActions
