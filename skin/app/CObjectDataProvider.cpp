/*
 * Offers one model object to a clipboard under exactly one format name. CreateFormatsIterator
 * announces the name and ProvideData later writes the data, both deriving it from the object and
 * the applicative type through ObjectClipboardFormat, so that what is announced is also what is
 * accepted. Native types go to PutNativeTransfer; the others are serialised by CContentWriter
 * through an object clipboard.
 */
#include "skin/app/CObjectDataProvider.h"

#include "skin/app/CFormatNameIterator.h"
#include "skin/app/NativeObjectTransfer.h"
#include "skin/app/ObjectClipboardFormat.h"

#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/serialization/ModelValues.h"
#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/serialization/ISerialize.h"

namespace Orvik::AppEngine
{
namespace
{
// Writes the object's value as "content".
class CContentWriter : public Serialization::ISerialize
{
public:
    explicit CContentWriter(Runtime::IDynamicObject& object) : m_object(object) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return DataModel::WriteModelObject(stream, "content", m_object,
                                           &DataModel::CDataModelPersistencyPolicy::GetInstance());
    }

private:
    Runtime::IDynamicObject& m_object;
};
} // namespace

// Null strings become empty ones, and empty stands for "none" in the methods below.
CObjectDataProvider::CObjectDataProvider(Runtime::IDynamicObject& object, const char* context,
                                         const char* applicativeType)
    : m_object(object), m_context(context != nullptr ? context : ""),
      m_applicativeType(applicativeType != nullptr ? applicativeType : "")
{
}

Containers::IConstValueIterator<const char*>* CObjectDataProvider::CreateFormatsIterator()
{
    return new CFormatNameIterator(ObjectClipboardFormat(m_object, m_applicativeType));
}

bool CObjectDataProvider::ProvideData(System::IClipboard* target, const char* format)
{
    // A null format means the caller takes whatever is offered; any other must equal the announced
    // name exactly.
    if (target == nullptr ||
        (format != nullptr && ObjectClipboardFormat(m_object, m_applicativeType) != format))
    {
        return false;
    }
    if (IsNativeTransferType(m_applicativeType))
    {
        return PutNativeTransfer(m_applicativeType, m_object, *target);
    }
    Serialization::CObjectClipboard clipboard(*target);
    // Lives outside the if because the clipboard is given its address, which must still be valid
    // when Copy runs.
    Containers::CNamedAttributes context;
    if (!m_context.empty())
    {
        context.SetAttribute("ApplicativeContext", m_context.c_str());
        clipboard.SetContext(&context);
    }
    const CContentWriter writer(m_object);
    // The type and the null for an empty applicative type are the same pair from which
    // ObjectClipboardFormat makes the name.
    return clipboard.Copy(writer, ObjectClipboardType(m_object).c_str(),
                          m_applicativeType.empty() ? nullptr : m_applicativeType.c_str());
}
} // namespace Orvik::AppEngine
