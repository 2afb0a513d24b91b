/*
 * Listens to a widget's double clicks for exactly as long as the object lives; the destructor uses
 * the widget again, so the widget must outlive it.
 */
#include "skin/ui/CWidgetMouseDoubleClickEventWrapper.h"

#include "gui/IWidgetBase.h"

namespace Orvik::AppEngine
{
CWidgetMouseDoubleClickEventWrapper::CWidgetMouseDoubleClickEventWrapper(GUI::IWidgetBase* widget)
    : m_listener(this, &CWidgetMouseDoubleClickEventWrapper::OnDoubleClick), m_widget(widget)
{
    m_widget->GetMouseDoubleClickEvent().Connect(&m_listener);
}

CWidgetMouseDoubleClickEventWrapper::~CWidgetMouseDoubleClickEventWrapper()
{
    m_widget->GetMouseDoubleClickEvent().RemoveAllOf(&m_listener);
}
} // namespace Orvik::AppEngine
