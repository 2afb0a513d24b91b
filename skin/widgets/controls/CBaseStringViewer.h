#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/objects/CStringInfo.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Controls
{
using IConstStringCapture = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;

// Stands for a bound string (not owned) as a read-only string of its own, so
// that a drawer can hold it while the string behind it is bound, unbound or
// replaced. Unbound, it answers null and an empty description. GUI thread
// only.
class CBaseStringViewer : public virtual IConstStringCapture
{
public:
    explicit CBaseStringViewer(IConstStringCapture* string = nullptr);
    CBaseStringViewer(const CBaseStringViewer&) = delete;
    CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;
    ~CBaseStringViewer() override;

    // Notifies when the new string shows another text than the old one;
    // binding null notifies nothing.
    void SetString(IConstStringCapture* string);
    IConstStringCapture* GetString() const { return m_string; }

    const char* GetValue() const override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_valueChanged; }
    const Objects::IConstStringInfo& GetInfo() const override;
    char* GetValueAsText() const override;
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_captureBegun; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_captureEnded; }
    bool IsCaptured() const override { return m_captured; }

protected:
    bool m_captured;
    Core::CEventProvider m_captureBegun;
    Core::CEventProvider m_captureEnded;

private:
    void Relay() { m_valueChanged.Notify(); }

    Core::CEventProvider m_valueChanged;
    IConstStringCapture* m_string;
    Core::TCommand<CBaseStringViewer> m_relay;
    Objects::CStringInfo m_emptyInfo;
};
} // namespace Orvik::DataModel::Controls
