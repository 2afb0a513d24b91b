/*
 * Carries a drag between the host and one light widget's drag source. BeginDrag searches the tree
 * at the start point and stores the widget and source it finds; the calls that follow use that
 * stored pair, wherever the pointer has moved. EndDrag and Forget clear it, after which the calls
 * answer null, false or nothing.
 */
#include "gui/CLightWidgetAdapterDragSource.h"

#include "gui/ILightWidget.h"
#include "gui/LightWidgetSearch.h"

namespace Orvik::GUI
{
bool CLightWidgetAdapterDragSource::IsDragSourceAt(const Core::C2DPoint& point)
{
    return FindDragSource(m_root, point).second != nullptr;
}

Graphics::I2DGraphics* CLightWidgetAdapterDragSource::GetDragImage()
{
    return m_source != nullptr ? m_source->GetDragImage() : nullptr;
}

Core::C2DPoint CLightWidgetAdapterDragSource::GetDragImageOrigin()
{
    // The source gives its origin relative to its widget, so the two add up: a widget at (30, 20)
    // with an image origin of (5, 5) gives (35, 25).
    Core::C2DPoint origin;
    if (m_widget != nullptr)
    {
        origin = m_widget->GetPositionInParentWindow();
    }
    if (m_source != nullptr)
    {
        origin.Offset(m_source->GetDragImageOrigin());
    }
    return origin;
}

bool CLightWidgetAdapterDragSource::HasFormat(const char* format)
{
    return m_source != nullptr && m_source->HasFormat(format);
}

int CLightWidgetAdapterDragSource::BeginDrag(const Core::C2DPoint& start, const IMouseEvent& event)
{
    const auto [widget, source] = FindDragSource(m_root, start);
    // Stored before the source's BeginDrag runs, so that calls made during it already find the
    // pair; a failed search also replaces an earlier one.
    m_widget = widget;
    m_source = source;
    if (widget == nullptr || source == nullptr)
    {
        return 0;
    }
    return source->BeginDrag(widget->GetPositionInParentWindow(), MakeTranslatedMouseEvent(*widget, event));
}

bool CLightWidgetAdapterDragSource::GiveFeedback(int operation)
{
    return m_source != nullptr && m_source->GiveFeedback(operation);
}

void CLightWidgetAdapterDragSource::EndDrag(int operation)
{
    // The members are written after the source's handler returns, so the object has to outlive it.
    const std::shared_ptr<CLightWidgetAdapterDragSource> self = weak_from_this().lock();
    if (m_source != nullptr)
    {
        m_source->EndDrag(operation);
    }
    m_source = nullptr;
    m_widget = nullptr;
}

Containers::IConstValueIterator<const char*>* CLightWidgetAdapterDragSource::CreateFormatsIterator()
{
    return m_source != nullptr ? m_source->CreateFormatsIterator() : nullptr;
}

bool CLightWidgetAdapterDragSource::ProvideData(System::IClipboard* target, const char* format)
{
    return m_source != nullptr && m_source->ProvideData(target, format);
}

void CLightWidgetAdapterDragSource::Forget(const ILightWidget* widget)
{
    if (widget != nullptr && widget == m_widget)
    {
        m_source = nullptr;
        m_widget = nullptr;
    }
}
} // namespace Orvik::GUI
