#pragma once

#include "skin/widgets/controls/CBaseStringViewer.h"

#include "datamodel/TICaptureObject.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
using IStringCapture = TICaptureObject<const char*, Objects::IConstStringInfo>;

// The writable string binding of edit boxes and text fields: a writable
// string standing for the bound one (not owned). Writes while unbound are
// dropped; the gesture is begun and ended once whatever the widget repeats.
class CStringControl : public CBaseStringViewer,
                       public virtual IStringCapture,
                       public virtual Core::TIConnect<IStringCapture>,
                       public virtual Core::IDisconnect
{
public:
    explicit CStringControl(IStringCapture* string = nullptr);

    void Connect(IStringCapture* string) override;
    void Disconnect() override { Connect(nullptr); }
    IStringCapture* GetEditableString() const { return m_editable; }
    // Whether the control's gestures reach the string: on by default, off
    // where an outer gesture brackets the whole edit (the fine-edit dialog),
    // since the string's gestures do not nest.
    void SetCaptureForwarding(bool forward) { m_forwardCapture = forward; }

    void SetValue(const char* text) override;
    void SetValueFromText(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    IStringCapture* m_editable;
    bool m_forwardCapture;
};
} // namespace Orvik::DataModel::Controls
