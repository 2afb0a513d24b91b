/*
 * Loads a file into the target by the first route that works: storing the path as text, the
 * target's own file loader, or parsing an exported XML object file. Load wraps whichever route
 * runs in one gesture. Failures come back as false, with a text that stays readable until the next
 * Load. The target, "alive" parameter and capture are borrowed pointers that Disconnect drops.
 */
#include "skin/app/gui_actions/CObjectFileLoader.h"

#include "skin/app/gui_actions/ObjectContent.h"
#include "skin/app/gui_actions/ViewOf.h"

#include "datamodel/IFileLoader.h"
#include "datamodel/serialization/ModelValues.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "system/Folders.h"
#include "system/ReadBoundedFile.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// A string value of the document, or false when it has none.
bool ReadText(const Serialization::IReadDataStream& stream, const char* name, std::string& text)
{
    // ReadString hands over an array that has to be freed here with delete[]. A value that is
    // present but null counts as found and gives "".
    char* value = nullptr;
    if (!stream.ReadString(name, value))
    {
        return false;
    }
    text = value != nullptr ? value : "";
    delete[] value;
    return true;
}
} // namespace

bool CObjectFileLoader::Load(const char* path)
{
    // Cleared first, so that a reason from an earlier load cannot be shown for this one.
    m_failureReason.clear();
    if (m_target == nullptr || path == nullptr)
    {
        return Fail("Nothing is there to load it into.");
    }
    const CLoadGesture gesture(*m_target, m_alive, m_userCapture);
    return LoadIntoTarget(path);
}

void CObjectFileLoader::Disconnect()
{
    m_target = nullptr;
    m_alive = nullptr;
    m_userCapture = nullptr;
}

bool CObjectFileLoader::StoresPathOnly() const
{
    // Both conditions are needed: with "system::filepath" but a target that is no string, the load
    // goes on to read the file. CLoadObjectAction relies on this answer to skip its folder check,
    // so it must agree with LoadIntoTarget.
    return m_applicativeType == "system::filepath" && m_target != nullptr &&
           ViewOf<DataModel::ICaptureString>(*m_target) != nullptr;
}

bool CObjectFileLoader::LoadIntoTarget(const char* path)
{
    if (StoresPathOnly())
    {
        ViewOf<DataModel::ICaptureString>(*m_target)->SetValue(path);
        return true;
    }
    // A refusal by the object's own loader is not final. The same path is then tried as an
    // exported file, and any reason reported comes from that second attempt.
    if (DataModel::IFileLoader* loader = ViewOf<DataModel::IFileLoader>(*m_target))
    {
        if (loader->Load(path))
        {
            return true;
        }
    }
    return LoadExportedFile(path);
}

bool CObjectFileLoader::LoadExportedFile(const char* path)
{
    if (!System::FileExists(path))
    {
        return Fail("The file does not exist.");
    }
    std::vector<char> text;
    // The limit is 64 << 20, or 67,108,864 bytes, and is applied while reading, before anything is
    // parsed.
    const System::EFileRead read = System::ReadBoundedFile(path, kMaxExportedFileSize, text);
    if (read != System::EFileRead::kRead)
    {
        m_failureReason = "It was not read: " + System::DescribeFileRead(read, kMaxExportedFileSize) + ".";
        return false;
    }
    // Declared before the document, which gets its address, so that it is destroyed after it.
    Containers::CNamedAttributes context;
    Serialization::CXmlDataObject document("Root", Serialization::kXmlAttributes);
    if (!m_loadContext.empty())
    {
        context.SetAttribute("ApplicativeContext", m_loadContext.c_str());
        document.SetContext(&context);
    }
    if (!document.Parse(text.data(), text.size()))
    {
        return Fail("The file is not in a format this object loads.");
    }
    std::string fileType;
    // Only a contradiction is refused. If the action expects "a", a file marked "b" fails, while a
    // file with no "applicative_type" passes, as does any file when the action names no type. The
    // "data_type" test below works the same way.
    if (!m_applicativeType.empty() && ReadText(document, "applicative_type", fileType) &&
        fileType != m_applicativeType)
    {
        return Fail("The file holds data of another application.");
    }
    std::string fileDataType;
    const char* dataType = DataModel::GetModelObjectTypeId(*m_target);
    if (dataType != nullptr && ReadText(document, "data_type", fileDataType) && fileDataType != dataType)
    {
        return Fail("The file holds data of another type.");
    }
    return ReadObjectContentOrKeep(document, *m_target) || Fail("The file's data was refused.");
}

// Returns false in every case, so that callers can record the reason and leave in one statement.
bool CObjectFileLoader::Fail(const char* reason)
{
    m_failureReason = reason;
    return false;
}
} // namespace Orvik::AppEngine::GUIActions
