#include "datamodel/links/CParamDataToText.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstStringInfo.h"
#include "datamodel/objects/IParamValueToText.h"

#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <cstring>
#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{
using StringCapture = TIConstCaptureObject<const char*, IConstStringInfo>;

bool IsToken(const char* token, int length, const char* name)
{
    return static_cast<int>(std::strlen(name)) == length && std::strncmp(token, name, length) == 0;
}

void AppendOwned(char* owned, Core::CCharString& text)
{
    const std::unique_ptr<char[]> buffer(owned);
    text.Append(owned);
}

// The "display_name" item of the metadata, or the name.
void AppendDisplayName(const IConstParamInfo& info, Core::CCharString& text)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetaData();
    const char* id = Runtime::TTypeIdentity<StringCapture>::Id;
    void* object = metadata != nullptr ? metadata->Create("display_name", id, nullptr) : nullptr;
    if (object == nullptr)
    {
        text.Append(info.GetName());
        return;
    }
    auto* capture = static_cast<StringCapture*>(object);
    text.Append(capture->GetValue());
    if (!metadata->DestroyObject(object, id))
    {
        delete capture;
    }
}
} // namespace

CParamDataToText::CParamDataToText(const char* format, bool useSuffix, const char* textTemplate)
    : m_numbers(format, useSuffix, "{value}"), m_numbersListener(this, &CParamDataToText::OnNumbersChanged),
      m_template(textTemplate)
{
    m_numbers.GetChangedEvent().Connect(&m_numbersListener);
}

CParamDataToText::~CParamDataToText()
{
    m_numbers.GetChangedEvent().RemoveAllOf(&m_numbersListener);
}

void CParamDataToText::SetTemplate(const char* textTemplate)
{
    if (m_template == textTemplate)
    {
        return;
    }
    m_template = textTemplate;
    m_changed.Notify();
}

void CParamDataToText::OnNumbersChanged()
{
    m_changed.Notify();
}

void CParamDataToText::Convert(const Capture& capture, char** text) const
{
    Core::CCharString result("");
    const char* t = m_template.GetCString();
    const int length = static_cast<int>(std::strlen(t));
    int i = 0;
    while (i < length)
    {
        if (t[i] != '{')
        {
            const char* brace = std::strchr(t + i, '{');
            const int literal = brace != nullptr ? static_cast<int>(brace - (t + i)) : length - i;
            result.Append(t + i, literal, false);
            i += literal;
            continue;
        }
        if (t[i + 1] == '{')
        {
            result.Append("{");
            i += 2;
            continue;
        }
        const char* close = std::strchr(t + i, '}');
        if (close == nullptr)
        {
            result.Append(t + i);
            break;
        }
        const int tokenLength = static_cast<int>(close - (t + i)) + 1;
        AppendToken(capture, t + i, tokenLength, result);
        i += tokenLength;
    }
    char* detached = result.Detach();
    *text = detached != nullptr ? detached : CoreUtilities::DuplicateString("");
}

void CParamDataToText::AppendToken(const Capture& capture, const char* token, int length,
                                   Core::CCharString& text) const
{
    const IConstParamInfo& info = capture.GetInfo();
    if (IsToken(token, length, "{value}"))
    {
        text.Append(m_numbers.FormatValue(capture.GetValue()));
    }
    else if (IsToken(token, length, "{unit}"))
    {
        text.Append(info.GetUnit());
    }
    else if (IsToken(token, length, "{min}"))
    {
        text.Append(m_numbers.FormatValue(info.GetMin()));
    }
    else if (IsToken(token, length, "{max}"))
    {
        text.Append(m_numbers.FormatValue(info.GetMax()));
    }
    else if (IsToken(token, length, "{default}"))
    {
        text.Append(m_numbers.FormatValue(info.GetDefaultValue()));
    }
    else if (IsToken(token, length, "{comment}"))
    {
        text.Append(info.GetDescription());
    }
    else if (IsToken(token, length, "{name}"))
    {
        text.Append(info.GetName());
    }
    else if (IsToken(token, length, "{display_name}"))
    {
        AppendDisplayName(info, text);
    }
    else if (IsToken(token, length, "{text_value}"))
    {
        char* converted = nullptr;
        info.GetValueToText().ValueToText(capture.GetValue(), converted);
        AppendOwned(converted, text);
    }
    else if (IsToken(token, length, "{as_string}"))
    {
        AppendOwned(capture.GetValueAsText(), text);
    }
    else
    {
        text.Append(token, length, false);
    }
}
} // namespace Orvik::DataModel::Objects
