/*
 * Keeps three axis descriptions and a default surface in step. One command bound to this object
 * listens to all three axes and passes their changes on. Without an explicit default,
 * GetDefaultValue builds a constant on first request and keeps it until an axis or the default
 * changes.
 */
#include "datamodel/objects/CSurfaceInfo.h"

#include "math/CConstantBinaryFunction.h"

namespace Orvik::DataModel::Objects
{
CSurfaceInfo::CSurfaceInfo(const char* name, const char* description)
    : CObjectInfo(name, description), m_axisListener(this, &CSurfaceInfo::OnAxisChanged)
{
    ConnectAxes();
}

// Clones even the other's constant fallback, so the default here is explicit: taken from a Y
// default of 0.5, it stays 0.5 when this Y axis changes. The copy constructor below leaves a
// missing default missing.
CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_x(other.GetXInfo()), m_y(other.GetYInfo()),
      m_z(other.GetZInfo()), m_axisListener(this, &CSurfaceInfo::OnAxisChanged),
      m_default(other.GetDefaultValue().Clone())
{
    ConnectAxes();
}

CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other)
    : IConstObjectInfo(), IObjectInfo(), IConstSurfaceInfo(), ISurfaceInfo(), CObjectInfo(other),
      m_x(other.m_x), m_y(other.m_y), m_z(other.m_z), m_axisListener(this, &CSurfaceInfo::OnAxisChanged),
      m_default(other.m_default != nullptr ? other.m_default->Clone() : nullptr)
{
    ConnectAxes();
}

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& other)
{
    Copy(static_cast<const IConstSurfaceInfo&>(other));
    return *this;
}

CSurfaceInfo::~CSurfaceInfo()
{
    // The axes are declared before the command and so outlive it; they must let go of it first.
    DisconnectAxes();
}

const Math::IBinaryFunction& CSurfaceInfo::GetDefaultValue() const
{
    if (m_default != nullptr)
    {
        return *m_default;
    }
    if (m_constant == nullptr)
    {
        m_constant = std::make_unique<Math::CConstantBinaryFunction>(m_y.GetDefaultValue());
    }
    return *m_constant;
}

void CSurfaceInfo::SetXInfo(const IConstParamInfo& info)
{
    // The axis reports this change through the command, so a NotifyChanged here would notify
    // twice.
    m_x.Copy(info);
}

void CSurfaceInfo::SetYInfo(const IConstParamInfo& info)
{
    m_y.Copy(info);
}

void CSurfaceInfo::SetZInfo(const IConstParamInfo& info)
{
    m_z.Copy(info);
}

void CSurfaceInfo::SetDefaultValue(const Math::IBinaryFunction& function)
{
    // Cloned before the resets, because the function may be the one GetDefaultValue returned from
    // this object.
    Math::IBinaryFunction* clone = function.Clone();
    m_constant.reset();
    m_default.reset(clone);
    NotifyChanged();
}

void CSurfaceInfo::Copy(const IConstSurfaceInfo& other)
{
    if (&other != static_cast<const IConstSurfaceInfo*>(this))
    {
        // Detached so that the three axis copies do not each notify. OnAxisChanged does not run
        // meanwhile, so the cached constant is dropped explicitly below.
        DisconnectAxes();
        CopyObjectInfo(other);
        m_x.Copy(other.GetXInfo());
        m_y.Copy(other.GetYInfo());
        m_z.Copy(other.GetZInfo());
        Math::IBinaryFunction* clone = other.GetDefaultValue().Clone();
        m_constant.reset();
        m_default.reset(clone);
        ConnectAxes();
    }
    NotifyChanged();
}

void CSurfaceInfo::ConnectAxes()
{
    m_x.GetEventProvider().Connect(&m_axisListener);
    m_y.GetEventProvider().Connect(&m_axisListener);
    m_z.GetEventProvider().Connect(&m_axisListener);
}

void CSurfaceInfo::DisconnectAxes()
{
    m_x.GetEventProvider().RemoveAllOf(&m_axisListener);
    m_y.GetEventProvider().RemoveAllOf(&m_axisListener);
    m_z.GetEventProvider().RemoveAllOf(&m_axisListener);
}

void CSurfaceInfo::OnAxisChanged()
{
    m_constant.reset();
    NotifyChanged();
}
} // namespace Orvik::DataModel::Objects
