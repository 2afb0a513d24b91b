#pragma once

#include "skin/widgets/controls/IParamViewerConfig.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TCommand.h"

namespace Orvik::DataModel::Controls
{
// The settings of a parameter widget or of a graph axis, bound to a
// parameter description (not owned) or to none. The range and its ratios
// are cached on binding and on every change of the description, so that
// the conversions only read fields and call the response functions. GUI
// thread only.
class CParamViewerConfig : public virtual IParamViewerConfig, public virtual Core::IDisconnect
{
public:
    explicit CParamViewerConfig(const Objects::IConstParamInfo* info = nullptr);
    CParamViewerConfig(const CParamViewerConfig&) = delete;
    CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;
    ~CParamViewerConfig() override;

    // Rebinds; binding a description notifies changed and then
    // description changed, binding null notifies nothing.
    void SetParamInfo(const Objects::IConstParamInfo* info);

    const Objects::IConstParamInfo* GetParamInfo() const override { return m_info; }
    void SetResponseCurveFunctions(const Math::IFunction* forward, const Math::IFunction* inverse) override;
    void SetResponseCurve(int kind) override;
    void SetLogScale(bool logScale) override;
    void SetUseParameterCurve(bool use) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override { return m_zoom; }
    void SetOffset(double offset) override;
    double GetOffset() const override { return m_offset; }
    void EnablePositionsZoom(bool enable) override;
    bool IsPositionsZoomEnabled() const override { return m_positionsZoomEnabled; }
    void SetPositionsZoomBaseFactor(int factor) override;
    void SetMaxPositionsZoom(int maximum) override;
    void SetPositionsCount(int count) override;
    int GetPositionsCount() const override { return m_positionsCount; }
    int GetZoomedPositionsCount() const override;
    double GetVisiblePositionsCount() const override;
    void ResetPositionsCount() override;
    double GetDefaultPosition(bool clip) const override;
    double GetMinPosition(bool clip) const override;
    double GetMaxPosition(bool clip) const override;
    double ValueToPosition(double value, bool clip) const override;
    double PositionToValue(double position) const override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    Core::IEventProvider& GetZoomChangedEvent() override { return m_zoomChanged; }
    Core::IEventProvider& GetOffsetChangedEvent() override { return m_offsetChanged; }
    Core::IEventProvider& GetParamInfoChangedEvent() override { return m_infoChanged; }

    void SetReverse(bool reverse) override;
    bool IsReversed() const override { return m_reversed; }
    Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChanged; }

    // Forgets the description silently.
    void Disconnect() override;

    // The positions count the bound description implies: the integer range
    // (at most 2^31 - 1), 2 for booleans and triggers, -1 otherwise.
    int GetNaturalPositionsCount() const;

protected:
    // Stores the count, limited to the natural count of integer and boolean
    // parameters, without notification.
    virtual void ApplyPositionsCount(int count);
    void NotifyChanged() { m_changed.Notify(); }

private:
    // Disconnect's work; derived bindings give Disconnect a wider meaning.
    void DropParamInfo();
    double PositionsZoomFactor() const;
    // The logarithmic scale is set and the range allows it.
    bool MapsLogarithmically() const;
    double UnitToValue(double unit) const;
    double ValueToUnit(double value) const;
    void OnInfoChanged();

    int m_positionsCount;
    bool m_reversed;
    bool m_logScale;
    const Objects::IConstParamInfo* m_info;
    Core::CEventProvider m_reverseChanged;
    Core::CEventProvider m_zoomChanged;
    Core::CEventProvider m_offsetChanged;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_infoChanged;
    const Math::IFunction* m_forward;
    const Math::IFunction* m_inverse;
    double m_zoom;
    double m_offset;
    double m_positionsZoomBase;
    double m_maxPositionsZoom;
    double m_min;
    double m_max;
    double m_inverseRange;
    double m_inverseLogRatio;
    double m_ratio;
    double m_shift;
    double m_inverseZoom;
    Core::TCommand<CParamViewerConfig> m_infoChangedCommand;
    bool m_positionsZoomEnabled;
    bool m_useParamCurve;
};
} // namespace Orvik::DataModel::Controls
