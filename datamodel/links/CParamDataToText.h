#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/objects/CParamValueToText.h"
#include "datamodel/objects/IConstParamInfo.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

#include <string>

namespace Orvik::DataModel::Objects
{
// Renders a text template with the data of a parameter capture. Tokens:
// "{value}", "{min}", "{max}", "{default}" (numbers, formatted by the number
// converter), "{unit}", "{comment}", "{name}", "{display_name}" (the
// "display_name" string of the description's metadata, else the name),
// "{text_value}" (the description's converter text) and "{as_string}" (the
// capture's text with its unit). "{{" gives "{"; other tokens, and a "{"
// without a later "}", stay as they are.
class CParamDataToText
{
public:
    using Capture = TIConstCaptureObject<double, IConstParamInfo>;

    CParamDataToText(const char* format, bool useSuffix, const char* textTemplate);
    CParamDataToText(const CParamDataToText&) = delete;
    CParamDataToText& operator=(const CParamDataToText&) = delete;
    virtual ~CParamDataToText();

    // Sets *text to a new text (array new) owned by the caller.
    virtual void Convert(const Capture& capture, char** text) const;

    // Fires the changed event when the text differs.
    void SetTemplate(const char* textTemplate);
    const char* GetTemplate() const { return m_template.GetCString(); }
    // Its setting changes fire the changed event.
    CParamValueToText& GetNumberConverter() { return m_numbers; }
    // Fires after every change of the template or the number settings.
    Core::IEventProvider& GetChangedEvent() { return m_changed; }

private:
    void OnNumbersChanged();
    void AppendToken(const Capture& capture, const char* token, int length, std::string& text) const;

    CParamValueToText m_numbers;
    Core::TCommand<CParamDataToText> m_numbersListener;
    Core::CCharString m_template;
    Core::CEventProvider m_changed;
};
} // namespace Orvik::DataModel::Objects
