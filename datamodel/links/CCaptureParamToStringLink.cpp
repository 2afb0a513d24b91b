/*
 * Renders a parameter as text into a string capture. The renderer and the source's description
 * each have a listener, and both lead to OnTextInputChanged(), which calls Update() unless the
 * link is modify-only. The description listener moves along with the source as it is attached and
 * detached.
 */
#include "datamodel/links/CCaptureParamToStringLink.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
CCaptureParamToStringLink::CCaptureParamToStringLink(Source* source, Target* target)
    : CCaptureParamToStringLink(source, target, "{as_string}")
{
}

CCaptureParamToStringLink::CCaptureParamToStringLink(Source* source, Target* target, const char* textTemplate)
    : TBaseCaptureObjectLink(source, target), m_renderer("%.1f", false, textTemplate),
      m_rendererListener(this, &CCaptureParamToStringLink::OnTextInputChanged),
      m_sourceInfoListener(this, &CCaptureParamToStringLink::OnTextInputChanged)
{
    m_renderer.GetChangedEvent().Connect(&m_rendererListener);
    // The base attached the source before this part existed.
    OnSourceAttached();
}

// Removes the listener directly, since OnSourceDetaching() would also render and write the target
// once more.
CCaptureParamToStringLink::~CCaptureParamToStringLink()
{
    m_renderer.GetChangedEvent().RemoveAllOf(&m_rendererListener);
    if (GetSource() != nullptr)
    {
        GetSource()->GetInfo().GetEventProvider().RemoveAllOf(&m_sourceInfoListener);
    }
}

void CCaptureParamToStringLink::Update()
{
    if (GetSource() == nullptr || GetTarget() == nullptr)
    {
        return;
    }
    char* text = nullptr;
    m_renderer.Convert(*GetSource(), &text);
    // The renderer hands over a new array; owning it here keeps it alive through the write and
    // frees it afterwards.
    const std::unique_ptr<char[]> owned(text);
    GetTarget()->SetValue(text);
}

void CCaptureParamToStringLink::OnSourceDetaching()
{
    if (GetSource() == nullptr)
    {
        return;
    }
    GetSource()->GetInfo().GetEventProvider().RemoveAllOf(&m_sourceInfoListener);
    // The leaving source is still set at this point, so this last text is rendered from it.
    OnTextInputChanged();
}

void CCaptureParamToStringLink::OnSourceAttached()
{
    if (GetSource() == nullptr)
    {
        return;
    }
    GetSource()->GetInfo().GetEventProvider().Connect(&m_sourceInfoListener);
    OnTextInputChanged();
}

void CCaptureParamToStringLink::OnTextInputChanged()
{
    if (!IsModifyOnly())
    {
        Update();
    }
}
} // namespace Orvik::DataModel::Objects
