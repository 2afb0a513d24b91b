#include "skin/app/gui_actions/CObjectFileLoader.h"

#include "skin/app/gui_actions/ReadBoundedFile.h"

#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/IFileLoader.h"
#include "datamodel/IObjectsGroup.h"
#include "datamodel/core/ICapture.h"
#include "datamodel/serialization/ModelValues.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IDeSerialize.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Orvik::AppEngine::GUIActions
{
namespace
{
template <class T> T* ViewOf(Runtime::IDynamicObject& object)
{
    return static_cast<T*>(Runtime::GetTypedInterface(object, Runtime::TTypeInfo<T>::Instance()));
}

// Reads a group's objects and fails when any of them fails, where the
// group's own reader takes what it can.
class CGroupContentReader : public Serialization::IDeSerialize
{
public:
    explicit CGroupContentReader(DataModel::IObjectsGroup& group) : m_group(group) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return DataModel::ReadModelObjects(stream, m_group.GetObjects(),
                                           &DataModel::CDataModelPersistencyPolicy::GetInstance());
    }

private:
    DataModel::IObjectsGroup& m_group;
};

bool ReadContent(const Serialization::IReadDataStream& document, Runtime::IDynamicObject& target)
{
    if (DataModel::IObjectsGroup* group = ViewOf<DataModel::IObjectsGroup>(target))
    {
        CGroupContentReader reader(*group);
        return document.ReadObject("content", reader);
    }
    return DataModel::ReadModelObject(document, "content", target,
                                      &DataModel::CDataModelPersistencyPolicy::GetInstance());
}

// A string value of the document, or false when it has none.
bool ReadText(const Serialization::IReadDataStream& stream, const char* name, std::string& text)
{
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
    if (m_target == nullptr || path == nullptr)
    {
        return false;
    }
    Core::ICapture* capture = ViewOf<Core::ICapture>(*m_target);
    if (capture != nullptr)
    {
        capture->BeginCapture();
    }
    DataModel::ICaptureParam* heldAlive = nullptr;
    if (m_alive != nullptr && m_alive->GetValue() != 0.0)
    {
        heldAlive = m_alive;
        heldAlive->SetValue(0.0);
    }
    const bool result = LoadIntoTarget(path);
    if (heldAlive != nullptr)
    {
        heldAlive->SetValue(1.0);
    }
    if (capture != nullptr)
    {
        capture->EndCapture();
    }
    return result;
}

void CObjectFileLoader::Disconnect()
{
    m_target = nullptr;
    m_alive = nullptr;
}

bool CObjectFileLoader::LoadIntoTarget(const char* path)
{
    if (m_applicativeType == "system::filepath")
    {
        if (DataModel::ICaptureString* string = ViewOf<DataModel::ICaptureString>(*m_target))
        {
            string->SetValue(path);
            return true;
        }
    }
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
    std::vector<char> text;
    if (!ReadBoundedFile(path, kMaxExportedFileSize, text))
    {
        return false;
    }
    Containers::CNamedAttributes context;
    Serialization::CXmlDataObject document("Root", Serialization::kXmlAttributes);
    if (!m_loadContext.empty())
    {
        context.SetAttribute("ApplicativeContext", m_loadContext.c_str());
        document.SetContext(&context);
    }
    if (!document.Parse(text.data(), text.size()))
    {
        return false;
    }
    std::string fileType;
    if (!m_applicativeType.empty() && ReadText(document, "applicative_type", fileType) &&
        fileType != m_applicativeType)
    {
        return false;
    }
    std::string fileDataType;
    const char* dataType = DataModel::GetModelObjectTypeId(*m_target);
    if (dataType != nullptr && ReadText(document, "data_type", fileDataType) && fileDataType != dataType)
    {
        return false;
    }
    // A read that fails half-way may have changed part of the value; the
    // object's value from before comes back then.
    Serialization::CMemDataObject before;
    const bool saved = DataModel::WriteModelObject(before, "content", *m_target, nullptr);
    if (ReadContent(document, *m_target))
    {
        return true;
    }
    if (saved)
    {
        DataModel::ReadModelObject(before, "content", *m_target, nullptr);
    }
    return false;
}
} // namespace Orvik::AppEngine::GUIActions
