/*
 * Picks a saver from the property's metadata by file extension and hands it the value and the
 * path.
 */
#include "datamodel/serialization/CCustomPropertyFileSaver.h"

#include "datamodel/objects/IDynamicPropertyValueSaver.h"
#include "datamodel/serialization/CustomPropertyFiles.h"

#include "foundation/runtime/IClonableNamedObjectsFactory.h"

namespace Orvik::DataModel
{
CCustomPropertyFileSaver::CCustomPropertyFileSaver(const IConstCaptureCustomProperty* capture)
    : m_capture(capture)
{
}

bool CCustomPropertyFileSaver::Save(const char* path)
{
    using Saver = Objects::IDynamicPropertyValueSaver;
    // The metadata doubles as the factory of savers, so a description without metadata has none to
    // offer.
    const Runtime::INamedObjectsFactory* savers = m_capture->GetInfo().GetMetaData();
    if (savers == nullptr)
    {
        return false;
    }
    const char* id = Runtime::TTypeIdentity<Saver>::Id;
    auto* saver = static_cast<Saver*>(CreateFileHandler(*savers, path, "_file_saver", "ANY_file_saver", id));
    if (saver == nullptr)
    {
        return false;
    }
    // The answer is kept in a local so the saver can go back, under the id it was made with,
    // before returning.
    const bool saved = saver->Save(m_capture->GetValue(), path);
    savers->DestroyObject(saver, id);
    return saved;
}
} // namespace Orvik::DataModel
