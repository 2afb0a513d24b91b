#pragma once

#include "skin/widgets/controls/CParamViewerConfig.h"
#include "skin/widgets/controls/IParamViewer.h"

#include "datamodel/core/CCapture.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IUpdate.h"
#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Controls
{
// The read side shared by the parameter bindings: its own settings bound to
// the connected parameter's description (not owned), the cached position,
// refreshed on every value or settings change and notified only when it
// moves, and a mirror of the parameter's gestures. GUI thread only.
class CBaseParamViewer : public CParamViewerConfig, public virtual IParamViewer, public virtual Core::IUpdate
{
public:
    explicit CBaseParamViewer(IConstParamCapture* param = nullptr);
    ~CBaseParamViewer() override;

    IConstParamCapture* GetParam() const override { return m_param; }
    double GetPosition() const override { return m_position; }
    Core::IConstCapture& GetParamCaptureState() override { return m_paramCapture; }
    bool IsValueOutOfBounds() const override;
    bool IsPositionInRange() const override;
    Core::IEventProvider& GetPositionChangedEvent() override { return m_positionChanged; }
    Core::IEventProvider& GetParamChangedEvent() override { return m_paramChanged; }

    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override { return m_captured; }

    void Update() override { RefreshPosition(); }
    // Leaves the parameter; the position keeps its last value.
    void Disconnect() override { ConnectViewer(nullptr); }

    // Recomputes the position from the parameter's value.
    virtual void RefreshPosition();

protected:
    void ConnectViewer(IConstParamCapture* param);

    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    bool m_captured;
    Core::CCapture m_paramCapture;

private:
    void OnConfigChanged() { RefreshPosition(); }

    double m_position;
    IConstParamCapture* m_param;
    Core::CEventProvider m_positionChanged;
    Core::CEventProvider m_paramChanged;
    Core::TCommand<Core::IUpdate> m_updateCommand;
    Core::TCommand<Core::CCapture> m_mirrorBegin;
    Core::TCommand<Core::CCapture> m_mirrorEnd;
    Core::TCommand<CBaseParamViewer> m_configCommand;
};
} // namespace Orvik::DataModel::Controls
