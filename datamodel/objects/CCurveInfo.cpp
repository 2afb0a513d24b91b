/*
 * Combines two axis descriptions with a default curve and passes axis changes on as changes of the
 * curve. One listener member serves both axes, connected by each constructor and removed by the
 * destructor. Without an explicit default, GetDefaultValue builds a constant curve on demand and
 * keeps it until an axis changes or a default is set or copied in.
 */
#include "datamodel/objects/CCurveInfo.h"

#include "math/CConstantFunction.h"

namespace Orvik::DataModel::Objects
{
namespace
{
Math::IFunction* CloneOf(const Math::IFunction* function)
{
    return function != nullptr ? function->Clone() : nullptr;
}
} // namespace

CCurveInfo::CCurveInfo(const char* name, const char* description)
    : CObjectInfo(name, description), m_axisListener(this, &CCurveInfo::OnAxisChanged)
{
    ConnectAxes();
}

CCurveInfo::CCurveInfo(const char* name, const char* description, const IConstParamInfo& xInfo,
                       const IConstParamInfo& yInfo, const Math::IFunction* defaultCurve)
    : CObjectInfo(name, description), m_x(xInfo), m_y(yInfo),
      m_axisListener(this, &CCurveInfo::OnAxisChanged), m_default(CloneOf(defaultCurve))
{
    ConnectAxes();
}

// The listener is not copied: the new object binds its own to itself and to its own axes.
CCurveInfo::CCurveInfo(const CCurveInfo& other)
    : IConstObjectInfo(), IObjectInfo(), IConstCurveInfo(), ICurveInfo(), CObjectInfo(other), m_x(other.m_x),
      m_y(other.m_y), m_axisListener(this, &CCurveInfo::OnAxisChanged),
      m_default(CloneOf(other.m_default.get()))
{
    ConnectAxes();
}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& other)
{
    Copy(static_cast<const IConstCurveInfo&>(other));
    return *this;
}

CCurveInfo::~CCurveInfo()
{
    DisconnectAxes();
}

const Math::IFunction& CCurveInfo::GetDefaultValue() const
{
    if (m_default != nullptr)
    {
        return *m_default;
    }
    // A Y default of 5 gives a curve that is 5 everywhere. The returned reference ends when this
    // cached curve is dropped, so it must not be kept across an axis change.
    if (m_constant == nullptr)
    {
        m_constant = std::make_unique<Math::CConstantFunction>(m_y.GetDefaultValue());
    }
    return *m_constant;
}

void CCurveInfo::SetXInfo(const IConstParamInfo& info)
{
    m_x.Copy(info);
}

void CCurveInfo::SetYInfo(const IConstParamInfo& info)
{
    m_y.Copy(info);
}

void CCurveInfo::SetDefaultValue(const Math::IFunction& function)
{
    // Cloned before the resets, because the argument may be the very curve they delete, such as
    // one returned by GetDefaultValue.
    Math::IFunction* clone = function.Clone();
    m_constant.reset();
    m_default.reset(clone);
    NotifyChanged();
}

void CCurveInfo::Copy(const IConstCurveInfo& other)
{
    if (&other != static_cast<const IConstCurveInfo*>(this))
    {
        // While connected, an axis copy could notify listeners with the description only half
        // replaced.
        DisconnectAxes();
        CopyObjectInfo(other);
        m_x.Copy(other.GetXInfo());
        m_y.Copy(other.GetYInfo());
        Math::IFunction* clone = other.GetDefaultValue().Clone();
        m_constant.reset();
        m_default.reset(clone);
        ConnectAxes();
    }
    // Copying from itself changes nothing but still notifies.
    NotifyChanged();
}

void CCurveInfo::ConnectAxes()
{
    m_x.GetEventProvider().Connect(&m_axisListener);
    m_y.GetEventProvider().Connect(&m_axisListener);
}

void CCurveInfo::DisconnectAxes()
{
    m_x.GetEventProvider().RemoveAllOf(&m_axisListener);
    m_y.GetEventProvider().RemoveAllOf(&m_axisListener);
}

void CCurveInfo::OnAxisChanged()
{
    m_constant.reset();
    NotifyChanged();
}
} // namespace Orvik::DataModel::Objects
