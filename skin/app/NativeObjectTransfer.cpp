/*
 * Moves a string's text or a parameter's value between model objects and the clipboard's native
 * text and file-drop formats. The object's interfaces decide the route: a string is used directly,
 * while a parameter passes through its own value-to-text conversion. On the way in, TakeText
 * checks the size, then reads, and the object is set only once the text has been obtained and
 * converted. File paths work with strings alone.
 */
#include "skin/app/NativeObjectTransfer.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamValueToText.h"
#include "foundation/core/IConstBuffer.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"
#include "foundation/serialization/IClipboard.h"
#include "gui/dragdrop/NativeFormats.h"

#include <memory>

namespace Orvik::AppEngine
{
namespace
{
constexpr const char* kTextType = "system::text";
constexpr const char* kFilePathType = "system::filepath";

// Null when the object does not offer the interface; the callers use this to choose between string
// and parameter.
template <class T> T* As(Runtime::IDynamicObject& object)
{
    return static_cast<T*>(Runtime::GetTypedInterface(object, Runtime::TTypeInfo<T>::Instance()));
}

// Takes the text of a native format; null when it is missing or malformed.
std::unique_ptr<char[]> TakeText(System::IClipboard& source, bool filePath)
{
    char* text = nullptr;
    const char* format =
        filePath ? GUI::GetNativeFileDropFormatName() : GUI::GetNativeUnicodeTextFormatName();
    // The size check comes before the read, so data above the limit is not turned into a text
    // copy.
    if (!FitsTransferLimit(source, format))
        return nullptr;
    const bool read =
        filePath ? GUI::GetDroppedFilePath(&source, text) : GUI::GetNativeUnicodeText(&source, text);
    if (!read)
        return nullptr;
    // A successful read that leaves no text becomes an empty string, which keeps null free to mean
    // failure.
    return std::unique_ptr<char[]>(text != nullptr ? text : new char[1]{'\0'});
}
} // namespace

bool IsNativeTransferType(const std::string& applicativeType)
{
    return applicativeType == kTextType || applicativeType == kFilePathType;
}

bool FitsTransferLimit(System::IClipboard& source, const char* format)
{
    const std::unique_ptr<Core::IConstBuffer> data(source.GetData(format));
    // The limit itself still passes: 67108864 bytes are accepted, one more is refused. Absent data
    // counts as not fitting.
    return data != nullptr && data->GetSize() <= kMaxTransferSize;
}

bool PutNativeTransfer(const std::string& applicativeType, Runtime::IDynamicObject& object,
                       System::IClipboard& target)
{
    auto* string = As<DataModel::IConstCaptureString>(object);
    // Returns here for file paths in every case, so a parameter is never written as a path.
    if (applicativeType == kFilePathType)
        return string != nullptr && GUI::SetDroppedFilePath(&target, string->GetValue());
    if (string != nullptr)
        return GUI::SetNativeUnicodeText(&target, string->GetValue() != nullptr ? string->GetValue() : "");
    auto* param = As<DataModel::IConstCaptureParam>(object);
    if (param == nullptr)
        return false;
    char* text = nullptr;
    param->GetInfo().GetValueToText().ValueToText(param->GetValue(), text);
    // Takes over the array that the conversion allocated, so it is freed after the text has been
    // put on the clipboard.
    const std::unique_ptr<char[]> owned(text);
    return GUI::SetNativeUnicodeText(&target, text != nullptr ? text : "");
}

bool TakeNativeTransfer(const std::string& applicativeType, Runtime::IDynamicObject& object,
                        System::IClipboard& source)
{
    const bool filePath = applicativeType == kFilePathType;
    auto* string = As<DataModel::ICaptureString>(object);
    // With no parameter looked up for a file path, a non-string object is refused before the
    // clipboard is touched.
    auto* param = filePath ? nullptr : As<DataModel::ICaptureParam>(object);
    if (string == nullptr && param == nullptr)
        return false;
    const std::unique_ptr<char[]> text = TakeText(source, filePath);
    if (text == nullptr)
        return false;
    // A string wins if the object offers both interfaces, the same preference as in
    // PutNativeTransfer.
    if (string != nullptr)
    {
        string->SetValue(text.get());
        return true;
    }
    double value = 0.0;
    // Converts into a local first, so text that does not parse leaves the parameter's value alone.
    if (!param->GetInfo().GetValueToText().TextToValue(text.get(), value))
        return false;
    param->SetValue(value);
    return true;
}
} // namespace Orvik::AppEngine
