/*
 * Reads x, y and the surface afresh at each GetValue, storing no result. The setters hand surface,
 * x and y to the base class as inputs 0, 1 and 2, and CopyAxis takes over the surface's Z axis
 * when it is attached and whenever its description fires.
 */
#include "datamodel/derived/CCaptureSurfaceValueParam.h"

namespace Orvik::DataModel::Objects
{
CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(Surface* surface, Param* x, Param* y)
    : m_surface(nullptr), m_x(nullptr), m_y(nullptr),
      m_axisListener(this, &CCaptureSurfaceValueParam::CopyAxis)
{
    SetSurface(surface);
    SetParamX(x);
    SetParamY(y);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
{
    Disconnect();
}

void CCaptureSurfaceValueParam::SetSurface(Surface* surface)
{
    // The listener must come off the old surface before m_surface is overwritten, or that surface
    // would go on calling CopyAxis.
    if (m_surface != nullptr)
    {
        AttachInput(0, nullptr, nullptr);
        m_surface->GetInfo().GetEventProvider().RemoveAllOf(&m_axisListener);
    }
    m_surface = surface;
    if (surface == nullptr)
    {
        return;
    }
    CopyAxis();
    AttachInput(0, surface, surface);
    surface->GetInfo().GetEventProvider().Connect(&m_axisListener);
}

void CCaptureSurfaceValueParam::SetParamX(Param* x)
{
    AttachInput(1, x, x);
    m_x = x;
}

void CCaptureSurfaceValueParam::SetParamY(Param* y)
{
    AttachInput(2, y, y);
    m_y = y;
}

double CCaptureSurfaceValueParam::GetValue() const
{
    // One missing input is enough to give the default, which stays that of the last surface
    // copied.
    if (m_surface == nullptr || m_x == nullptr || m_y == nullptr)
    {
        return GetInfo().GetDefaultValue();
    }
    return m_surface->GetValue().Evaluate(m_x->GetValue(), m_y->GetValue());
}

void CCaptureSurfaceValueParam::Disconnect()
{
    SetSurface(nullptr);
    SetParamX(nullptr);
    SetParamY(nullptr);
}

void CCaptureSurfaceValueParam::CopyAxis()
{
    if (m_surface != nullptr)
    {
        GetWritableInfo().Copy(m_surface->GetInfo().GetZInfo());
    }
}
} // namespace Orvik::DataModel::Objects
