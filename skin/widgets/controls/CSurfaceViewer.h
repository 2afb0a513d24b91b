/*
 * Gives a surface widget one object to listen to in place of a surface and three axis settings.
 * Member commands feed its own events: surface changes arrive through Update, gestures through the
 * begin and end relays, axis changes and zooms through theirs. The surface pointer may be null;
 * otherwise the surface must stay alive until another one is connected, it is disconnected or the
 * viewer is destroyed.
 */
#pragma once

#include "skin/widgets/controls/CParamViewerConfig.h"
#include "skin/widgets/controls/ISurfaceViewer.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/IUpdate.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Controls
{
// Binds a surface widget to a surface (not owned): the three axis
// configurations take the surface's axis descriptions, and the surface's
// changes and gestures are relayed. Connecting notifies nothing of its own.
// GUI thread only.
class CSurfaceViewer : public virtual ISurfaceViewer,
                       public virtual Core::IUpdate,
                       public virtual Core::TIConnect<ISurfaceCapture>,
                       public virtual Core::IDisconnect
{
public:
    explicit CSurfaceViewer(ISurfaceCapture* surface = nullptr);
    // The commands hold this object's address, so a copied command would still call the original
    // viewer.
    CSurfaceViewer(const CSurfaceViewer&) = delete;
    CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;
    ~CSurfaceViewer() override;

    void Connect(ISurfaceCapture* surface) override;
    void Disconnect() override { Connect(nullptr); }
    // Runs on each value change of the connected surface, and can be called directly to make
    // listeners refresh.
    void Update() override { m_changed.Notify(); }

    const IParamViewerConfig& GetXConfig() const override { return m_x; }
    // Settings changed through this reference come back as the viewer's own events, since it
    // listens to the axis.
    IParamViewerConfig& GetXConfig() override { return m_x; }
    const IParamViewerConfig& GetYConfig() const override { return m_y; }
    IParamViewerConfig& GetYConfig() override { return m_y; }
    const IParamViewerConfig& GetZConfig() const override { return m_z; }
    IParamViewerConfig& GetZConfig() override { return m_z; }
    double GetPositionAt(double xPosition, double yPosition, bool clip) const override;
    void ResetPositionsCounts() override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetMappingChangedEvent() override { return m_mappingChanged; }
    Core::IEventProvider& GetZoomChangedEvent() override { return m_zoomChanged; }
    ISurfaceCapture* GetSurface() const override { return m_surface; }

    Core::IEventProvider& GetBeginCaptureEvent() override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_endCapture; }
    bool IsCaptured() const override;

private:
    void OnConfigChanged();
    void OnBeginCapture() { m_beginCapture.Notify(); }
    void OnEndCapture() { m_endCapture.Notify(); }
    void OnZoomChanged() { m_zoomChanged.Notify(); }

    ISurfaceCapture* m_surface;
    CParamViewerConfig m_x;
    CParamViewerConfig m_y;
    CParamViewerConfig m_z;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CEventProvider m_mappingChanged;
    Core::CEventProvider m_zoomChanged;
    // The commands are declared after the axes and so destroyed before them, which is why the
    // destructor first removes them from the axis events.
    Core::TCommand<Core::IUpdate> m_updateCommand;
    Core::TCommand<CSurfaceViewer> m_beginCommand;
    Core::TCommand<CSurfaceViewer> m_endCommand;
    Core::TCommand<CSurfaceViewer> m_configCommand;
    Core::TCommand<CSurfaceViewer> m_zoomCommand;
};
} // namespace Orvik::DataModel::Controls
