// Pastes arbitrary bytes, put on a clipboard in memory under the native text
// format, the native file-drop format or a parameter's object-data format,
// into a parameter and a string: a paste that fails must leave the object as
// it was.
#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/DataModelRegistration.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/tests/CMemoryClipboard.h"
#include "math/MathRegistration.h"
#include "skin/app/gui_actions/CObjectDataReceiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Orvik;

// The receiver's own format name.
std::string FormatOf(GUI::IClipboardDataReceiver& receiver)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(receiver.CreateFormatsIterator());
    formats->Reset();
    return formats->GetValue();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runtime::RegisterFoundationClasses();
    Math::RegisterMathClasses();
    DataModel::RegisterDataModelClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const DataModel::CDynamicObjectBuilder builder;
    DataModel::Objects::CCaptureParam param;
    param.GetWritableInfo().SetMax(100.0);
    param.SetValue(42.0);
    DataModel::Objects::CCaptureString string;
    string.SetValue("before");
    const std::unique_ptr<Runtime::CDynamicObject> paramObject(
        builder.CreateDynamicObject(static_cast<DataModel::ICaptureParam*>(&param), false));
    const std::unique_ptr<Runtime::CDynamicObject> stringObject(
        builder.CreateDynamicObject(static_cast<DataModel::ICaptureString*>(&string), false));

    static const char* const kTypes[] = {"system::text", "system::filepath", "", "preset"};
    const char* type = kTypes[data[0] % 4];
    Runtime::CDynamicObject& target = (data[0] / 4) % 2 == 0 ? *paramObject : *stringObject;
    AppEngine::GUIActions::CObjectDataReceiver receiver(target, "", type, nullptr);
    Serialization::Testing::CMemoryClipboard clipboard;
    clipboard.Put(FormatOf(receiver).c_str(),
                  Serialization::Testing::CMemoryClipboard::Bytes(data + 1, data + size));
    if (!receiver.Receive(&clipboard) &&
        (param.GetValue() != 42.0 || std::string(string.GetValue()) != "before"))
        std::abort();
    return 0;
}
