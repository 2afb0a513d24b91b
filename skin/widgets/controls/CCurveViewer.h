/*
 * Gives a curve widget one place to read its curve and both axis settings and to listen for
 * changes. The events are graded: GetChangedEvent covers curve edits and axis or orientation
 * changes, GetMappingChangedEvent only the latter two, and GetZoomChangedEvent only a zoom set on
 * either axis. Whether a gesture is open is asked of the curve itself, while its begin and end
 * pass through the viewer's own events.
 */
#pragma once

#include "skin/widgets/controls/CParamViewerConfig.h"
#include "skin/widgets/controls/ICurveViewer.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/IUpdate.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// Binds a curve widget to a curve (not owned): the axis configurations take
// the curve's axis descriptions, and the curve's changes and gestures are
// relayed. Destruction notifies nothing. GUI thread only.
class CCurveViewer : public virtual ICurveViewer,
                     public virtual Core::IUpdate,
                     public virtual Core::TIConnect<ICurveCapture>,
                     public virtual Core::IDisconnect
{
public:
    explicit CCurveViewer(ICurveCapture* curve = nullptr);
    CCurveViewer(const CCurveViewer&) = delete;
    CCurveViewer& operator=(const CCurveViewer&) = delete;
    ~CCurveViewer() override;

    void Connect(ICurveCapture* curve) override;
    void Disconnect() override { Connect(nullptr); }
    // Reached through m_updateCommand when the curve reports a new value; no positions are cached,
    // so relaying is enough.
    void Update() override { m_changed.Notify(); }

    void SetVertical(bool vertical) override;
    bool IsVertical() const override { return m_vertical; }
    const IParamViewerConfig& GetXConfig() const override { return m_x; }
    IParamViewerConfig& GetXConfig() override { return m_x; }
    const IParamViewerConfig& GetYConfig() const override { return m_y; }
    IParamViewerConfig& GetYConfig() override { return m_y; }
    ICurveCapture* GetCurve() const override { return m_curve; }
    // Maps a position on the x axis to the curve's position on the y axis, or 0.0 without a curve.
    // With clip the result stays within 0 to 1.
    double GetPositionAt(double xPosition, bool clip) const override;
    void ResetPositionsCounts() override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetMappingChangedEvent() override { return m_mappingChanged; }
    Core::IEventProvider& GetZoomChangedEvent() override { return m_zoomChanged; }

    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override;

private:
    void OnConfigChanged();
    void OnBeginCapture() { m_beginCapture.Notify(); }
    void OnEndCapture() { m_endCapture.Notify(); }
    // An axis raises its zoom event before its general one, so listeners hear this ahead of the
    // two events from OnConfigChanged.
    void OnZoomChanged() { m_zoomChanged.Notify(); }

    ICurveCapture* m_curve;
    // The axes are declared before the commands and so outlive them; the destructor therefore
    // takes the commands off both axes in its body.
    CParamViewerConfig m_x;
    CParamViewerConfig m_y;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CEventProvider m_mappingChanged;
    Core::CEventProvider m_zoomChanged;
    Core::TCommand<Core::IUpdate> m_updateCommand;
    Core::TCommand<CCurveViewer> m_beginCommand;
    Core::TCommand<CCurveViewer> m_endCommand;
    Core::TCommand<CCurveViewer> m_configCommand;
    Core::TCommand<CCurveViewer> m_zoomCommand;
    bool m_vertical;
};
} // namespace Orvik::DataModel::Controls
