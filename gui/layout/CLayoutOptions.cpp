/*
 * Keeps the layout options of one child and notifies the changed event when a setter really alters
 * a value. The float setters go through Store, which compares in double, the type the values are
 * kept in.
 */
#include "gui/layout/CLayoutOptions.h"

namespace Orvik::Layout
{
CLayoutOptions::CLayoutOptions(const CLayoutOptions& other)
    : ILayoutOptions(), m_hAlign(other.m_hAlign), m_vAlign(other.m_vAlign), m_hPosition(other.m_hPosition),
      m_vPosition(other.m_vPosition), m_hPositionSet(other.m_hPositionSet),
      m_vPositionSet(other.m_vPositionSet), m_relativeWidth(other.m_relativeWidth),
      m_relativeHeight(other.m_relativeHeight), m_flex(other.m_flex)
{
}

void CLayoutOptions::SetVAlign(Core::Align::EVAlign align)
{
    if (m_vAlign != align)
    {
        m_vAlign = align;
        m_changed.Notify();
    }
}

void CLayoutOptions::SetHAlign(Core::Align::EHAlign align)
{
    if (m_hAlign != align)
    {
        m_hAlign = align;
        m_changed.Notify();
    }
}

// The position counts as changed the first time even if it equals the default: setting 0 on fresh
// options puts 0 in force and notifies.
void CLayoutOptions::SetHPosition(int x)
{
    if (m_hPosition != x || !m_hPositionSet)
    {
        m_hPosition = x;
        m_hPositionSet = true;
        m_changed.Notify();
    }
}

void CLayoutOptions::SetVPosition(int y)
{
    if (m_vPosition != y || !m_vPositionSet)
    {
        m_vPosition = y;
        m_vPositionSet = true;
        m_changed.Notify();
    }
}

void CLayoutOptions::SetRelativeWidth(float width)
{
    Store(m_relativeWidth, width);
}

void CLayoutOptions::SetRelativeHeight(float height)
{
    Store(m_relativeHeight, height);
}

void CLayoutOptions::SetFlex(float flex)
{
    Store(m_flex, flex);
}

void CLayoutOptions::Store(double& field, float value)
{
    // Widening the float before comparing makes a repeated call with the same number, such as
    // 0.1f, equal to the kept value, so it does not notify again.
    const double converted = value;
    if (field != converted)
    {
        field = converted;
        m_changed.Notify();
    }
}
} // namespace Orvik::Layout
