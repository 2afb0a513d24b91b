#pragma once

#include "datamodel/TICaptureValue.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/CEventProvider.h"

namespace Orvik::DataModel
{
// A text value with a gesture bracket and no description. Every set fires
// the value-changed event, changed or not. Used on one thread.
class CCaptureText : public virtual TICaptureValue<const char*>
{
public:
    explicit CCaptureText(const char* text = nullptr);

    // Never null: an empty text is "".
    const char* GetValue() const override { return m_text.GetCString(); }
    void SetValue(const char* text) override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_end; }
    bool IsCaptured() const override { return m_capturing; }
    void BeginCapture() override;
    void EndCapture() override;

private:
    Core::CCharString m_text;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_begin;
    Core::CEventProvider m_end;
    bool m_capturing;
};
} // namespace Orvik::DataModel
