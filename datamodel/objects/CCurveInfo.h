#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ICurveInfo.h"

#include "foundation/core/TCommand.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
// The description of a curve: X and Y axis descriptions and a default curve.
// Without an explicit default the default is a constant curve at the Y
// axis's default value. Changes of an axis notify the curve's listeners.
class CCurveInfo : public CObjectInfo, public virtual ICurveInfo
{
public:
    // Real axes with range and default 0, no default curve.
    explicit CCurveInfo(const char* name = nullptr, const char* description = nullptr);
    // The axes are copies; the default curve (may be null) is cloned.
    CCurveInfo(const char* name, const char* description, const IConstParamInfo& xInfo,
               const IConstParamInfo& yInfo, const Math::IFunction* defaultCurve);
    CCurveInfo(const CCurveInfo& other);
    CCurveInfo& operator=(const CCurveInfo& other);
    ~CCurveInfo() override;

    using CObjectInfo::Copy;

    const IConstParamInfo& GetXInfo() const override { return m_x; }
    const IConstParamInfo& GetYInfo() const override { return m_y; }
    const Math::IFunction& GetDefaultValue() const override;

    void SetXInfo(const IConstParamInfo& info) override;
    void SetYInfo(const IConstParamInfo& info) override;
    void SetDefaultValue(const Math::IFunction& function) override;
    // One notification, although both axes change.
    void Copy(const IConstCurveInfo& other) override;

private:
    void ConnectAxes();
    void DisconnectAxes();
    void OnAxisChanged();

    CParamInfo m_x;
    CParamInfo m_y;
    Core::TCommand<CCurveInfo> m_axisListener;
    std::unique_ptr<Math::IFunction> m_default;
    mutable std::unique_ptr<Math::IFunction> m_constant;
};
} // namespace Orvik::DataModel::Objects
