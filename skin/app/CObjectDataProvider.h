#pragma once

#include "gui/dragdrop/IClipboardDataProvider.h"

#include <string>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine
{
// Serialises a model object into a clipboard (a drag's data) under the
// object's format for its applicative type, with the context as the
// "ApplicativeContext" of the write; "system::text" and "system::filepath"
// put the value in the native text and file-drop formats instead.
class CObjectDataProvider : public GUI::IClipboardDataProvider
{
public:
    // The object is not owned and outlives the provider.
    CObjectDataProvider(Runtime::IDynamicObject& object, const char* context, const char* applicativeType);

    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override;
    bool ProvideData(System::IClipboard* target, const char* format) override;

private:
    Runtime::IDynamicObject& m_object;
    std::string m_context;
    std::string m_applicativeType;
};
} // namespace Orvik::AppEngine
