/*
 * Expands a text template for a parameter. Convert() scans the template from left to right, copies
 * plain text and passes each braced token to AppendToken(), which adds the matching value, text or
 * description item. Numbers go through a separate formatter member with its own settings. A change
 * of those settings or of the template raises the one changed event, so a listener needs to watch
 * only this object.
 */
#include "datamodel/links/CParamDataToText.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/IConstStringInfo.h"
#include "datamodel/objects/IParamValueToText.h"

#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <cstring>
#include <memory>
#include <string>

namespace Orvik::DataModel::Objects
{
namespace
{
using StringCapture = TIConstCaptureObject<const char*, IConstStringInfo>;

// The length includes both braces and must match exactly, so a token that merely begins like a
// known name is not taken for it.
bool IsToken(const char* token, int length, const char* name)
{
    return static_cast<int>(std::strlen(name)) == length && std::strncmp(token, name, length) == 0;
}

void AppendText(const char* part, std::string& text)
{
    if (part != nullptr)
    {
        text += part;
    }
}

// Takes over an array made with new[] and frees it after copying; null adds nothing.
void AppendOwned(char* owned, std::string& text)
{
    const std::unique_ptr<char[]> buffer(owned);
    AppendText(owned, text);
}

// The "display_name" item of the metadata, or the name.
void AppendDisplayName(const IConstParamInfo& info, std::string& text)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetaData();
    const char* id = Runtime::TTypeIdentity<StringCapture>::Id;
    void* object = metadata != nullptr ? metadata->Create("display_name", id, nullptr) : nullptr;
    if (object == nullptr)
    {
        AppendText(info.GetName(), text);
        return;
    }
    // The cast from an untyped pointer holds only because the object was requested under the
    // identity of this very type.
    auto* capture = static_cast<StringCapture*>(object);
    AppendText(capture->GetValue(), text);
    // The text has been copied by now, so the object can go. The metadata gets the first chance to
    // destroy it; if it declines, the object is deleted here.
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
    // Passes changes of the number settings on as changes of this object.
    m_numbers.GetChangedEvent().Connect(&m_numbersListener);
}

CParamDataToText::~CParamDataToText()
{
    m_numbers.GetChangedEvent().RemoveAllOf(&m_numbersListener);
}

void CParamDataToText::SetTemplate(const char* textTemplate)
{
    // Setting an equal template raises no event and so spares listeners a needless render.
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

// The result is a new array that the caller must free. A closing brace outside a token is copied
// as plain text.
void CParamDataToText::Convert(const Capture& capture, char** text) const
{
    const char* t = m_template.GetCString();
    const int length = static_cast<int>(std::strlen(t));
    std::string result;
    int i = 0;
    while (i < length)
    {
        if (t[i] != '{')
        {
            const char* brace = std::strchr(t + i, '{');
            const int literal = brace != nullptr ? static_cast<int>(brace - (t + i)) : length - i;
            result.append(t + i, static_cast<std::size_t>(literal));
            i += literal;
            continue;
        }
        // A doubled brace stands for one literal brace: "{{{value}" gives "{" followed by the
        // value. If the brace is the last character, this reads the terminating null and the
        // search below finds no end.
        if (t[i + 1] == '{')
        {
            result += '{';
            i += 2;
            continue;
        }
        const char* close = std::strchr(t + i, '}');
        if (close == nullptr)
        {
            // Without a closing brace the rest of the template is kept as it stands.
            result.append(t + i);
            break;
        }
        // Counts both braces, so "{min}" has length 5 and the scan resumes right behind it.
        const int tokenLength = static_cast<int>(close - (t + i)) + 1;
        AppendToken(capture, t + i, tokenLength, result);
        i += tokenLength;
    }
    *text = CoreUtilities::DuplicateString(result.c_str());
}

void CParamDataToText::AppendToken(const Capture& capture, const char* token, int length,
                                   std::string& text) const
{
    const IConstParamInfo& info = capture.GetInfo();
    if (IsToken(token, length, "{value}"))
    {
        m_numbers.AppendValue(capture.GetValue(), text);
    }
    else if (IsToken(token, length, "{unit}"))
    {
        AppendText(info.GetUnit(), text);
    }
    else if (IsToken(token, length, "{min}"))
    {
        m_numbers.AppendValue(info.GetMin(), text);
    }
    else if (IsToken(token, length, "{max}"))
    {
        m_numbers.AppendValue(info.GetMax(), text);
    }
    else if (IsToken(token, length, "{default}"))
    {
        m_numbers.AppendValue(info.GetDefaultValue(), text);
    }
    else if (IsToken(token, length, "{comment}"))
    {
        AppendText(info.GetDescription(), text);
    }
    else if (IsToken(token, length, "{name}"))
    {
        AppendText(info.GetName(), text);
    }
    else if (IsToken(token, length, "{display_name}"))
    {
        AppendDisplayName(info, text);
    }
    else if (IsToken(token, length, "{text_value}"))
    {
        // Here the description's converter makes the text from the value, whereas "{as_string}"
        // asks the capture itself; both results are owned and freed after copying.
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
        // An unknown token stays visible with its braces, so "{foo}" comes out unchanged.
        text.append(token, static_cast<std::size_t>(length));
    }
}
} // namespace Orvik::DataModel::Objects
