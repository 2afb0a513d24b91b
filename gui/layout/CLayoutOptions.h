#pragma once

#include "foundation/core/CEventProvider.h"
#include "gui/layout/ILayoutOptions.h"

namespace Orvik::Layout
{
// The options a parent keeps for each child. Relative sizes and flex are
// set as float and kept as double; an explicit position is in force once set.
class CLayoutOptions : public virtual ILayoutOptions
{
public:
    CLayoutOptions() = default;
    // Copies every value; the copy starts without listeners.
    CLayoutOptions(const CLayoutOptions& other);
    CLayoutOptions& operator=(const CLayoutOptions&) = delete;

    void SetVAlign(Core::Align::EVAlign align) override;
    void SetHAlign(Core::Align::EHAlign align) override;
    void SetHPosition(int x) override;
    void SetVPosition(int y) override;
    void SetRelativeWidth(float width) override;
    void SetRelativeHeight(float height) override;
    void SetFlex(float flex) override;
    Core::Align::EVAlign GetVAlign() const override { return static_cast<Core::Align::EVAlign>(m_vAlign); }
    Core::Align::EHAlign GetHAlign() const override { return static_cast<Core::Align::EHAlign>(m_hAlign); }
    int GetHPosition() const override { return m_hPosition; }
    int GetVPosition() const override { return m_vPosition; }
    float GetRelativeWidth() const override { return static_cast<float>(m_relativeWidth); }
    float GetRelativeHeight() const override { return static_cast<float>(m_relativeHeight); }
    float GetFlex() const override { return static_cast<float>(m_flex); }
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }

    bool IsHPositionSet() const { return m_hPositionSet; }
    bool IsVPositionSet() const { return m_vPositionSet; }
    // The kept values, for the layout's arithmetic.
    double RelativeWidth() const { return m_relativeWidth; }
    double RelativeHeight() const { return m_relativeHeight; }
    double Flex() const { return m_flex; }

private:
    void Store(double& field, float value);

    int m_hAlign = Core::Align::kHCenter;
    int m_vAlign = Core::Align::kVCenter;
    int m_hPosition = 0;
    int m_vPosition = 0;
    bool m_hPositionSet = false;
    bool m_vPositionSet = false;
    double m_relativeWidth = -1.0;
    double m_relativeHeight = -1.0;
    double m_flex = 0.0;
    Core::CEventProvider m_changed;
};
} // namespace Orvik::Layout
