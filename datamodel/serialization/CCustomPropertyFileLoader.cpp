/*
 * Loads a custom property's value from a file, using a loader made by the factory in the capture's
 * own metadata, and sets it on the capture.
 */
#include "datamodel/serialization/CCustomPropertyFileLoader.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "datamodel/serialization/CustomPropertyFiles.h"

#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <memory>

namespace Orvik::DataModel
{
CCustomPropertyFileLoader::CCustomPropertyFileLoader(ICaptureCustomProperty* capture,
                                                     System::IThreadInvoker* invoker)
    : m_capture(capture), m_handler(capture, invoker)
{
}

bool CCustomPropertyFileLoader::Load(const char* path)
{
    using Loader = Objects::IDynamicPropertyValueLoader;
    const Runtime::INamedObjectsFactory* loaders = m_capture->GetInfo().GetMetaData();
    if (loaders == nullptr)
    {
        return false;
    }
    const char* id = Runtime::TTypeIdentity<Loader>::Id;
    auto* loader =
        static_cast<Loader*>(CreateFileHandler(*loaders, path, "_file_loader", "ANY_file_loader", id));
    if (loader == nullptr)
    {
        return false;
    }
    const std::unique_ptr<Objects::IDynamicPropertyValue> value(loader->Load(path));
    // Returned to the factory that made it, under the same identifier, and before the null check,
    // so a failed load releases the loader too.
    loaders->DestroyObject(loader, id);
    // Attached before SetValue; after a failed load this passes null.
    m_handler.Attach(value.get());
    if (value == nullptr)
    {
        return false;
    }
    // The value is still owned here and is deleted on return.
    m_capture->SetValue(*value);
    return true;
}
} // namespace Orvik::DataModel
