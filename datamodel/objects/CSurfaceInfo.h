#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ISurfaceInfo.h"

#include "foundation/core/TCommand.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
// The description of a surface: X, Y and Z axis descriptions and a default
// surface. Without an explicit default the default is a constant surface at
// the Y axis's default value, as for curves. Changes of an axis notify the
// surface's listeners.
class CSurfaceInfo : public CObjectInfo, public virtual ISurfaceInfo
{
public:
    // Real axes with range and default 0, no default surface.
    explicit CSurfaceInfo(const char* name = nullptr, const char* description = nullptr);
    // Axes, metadata and a clone of the other's default surface.
    explicit CSurfaceInfo(const IConstSurfaceInfo& other);
    CSurfaceInfo(const CSurfaceInfo& other);
    CSurfaceInfo& operator=(const CSurfaceInfo& other);
    ~CSurfaceInfo() override;

    using CObjectInfo::Copy;

    const IConstParamInfo& GetXInfo() const override { return m_x; }
    const IConstParamInfo& GetYInfo() const override { return m_y; }
    const IConstParamInfo& GetZInfo() const override { return m_z; }
    const Math::IBinaryFunction& GetDefaultValue() const override;

    void SetXInfo(const IConstParamInfo& info) override;
    void SetYInfo(const IConstParamInfo& info) override;
    void SetZInfo(const IConstParamInfo& info) override;
    void SetDefaultValue(const Math::IBinaryFunction& function) override;
    // One notification, although the axes change.
    void Copy(const IConstSurfaceInfo& other) override;

private:
    void ConnectAxes();
    void DisconnectAxes();
    void OnAxisChanged();

    CParamInfo m_x;
    CParamInfo m_y;
    CParamInfo m_z;
    Core::TCommand<CSurfaceInfo> m_axisListener;
    std::unique_ptr<Math::IBinaryFunction> m_default;
    mutable std::unique_ptr<Math::IBinaryFunction> m_constant;
};
} // namespace Orvik::DataModel::Objects
