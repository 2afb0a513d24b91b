/*
 * Turns TOOLTIP and PARAM_TOOLTIP elements into tooltip windows, or into areas of a window that
 * already exists. A start handler first asks FindPlace where the text may go, then builds the text
 * value and hands both to AddTooltipText. That either adds the text to the container's shared
 * tooltip or makes a new window, gives it to the host, queues its opening and registers it in
 * CContainerTooltips. This registry is the state that links one tooltip element to the next, and
 * its window count limits how many are made.
 */
#include "skin/ui/CSkinUIFactoryTooltips.h"

#include "skin/ui/CContainerTooltips.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/FontAttributes.h"
#include "skin/ui/ISkinWidgetOpenList.h"
#include "skin/ui/OpenCommands.h"

#include "datamodel/CCaptureText.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "graphics/CFont.h"
#include "gui/controls/CTooltipBase.h"
#include "skin/parser/CSkinParser.h"
#include "skin/widgets/controls/CParamTextViewer.h"
#include "skin/widgets/controls/CStringViewer.h"

#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using GUI::Widgets::CTooltipBase;
using TextValue = CTooltipBase::TextValue;

constexpr int kPlainStyle = 0;
constexpr int kBalloonStyle = 1;

// Creates the tooltip's control in its parent once the skin opens.
template <class P> class TOpenTooltipCommand : public Core::TIReturnCommand<bool>
{
public:
    // Keeps plain pointers and deletes neither, so the tooltip and the parent must still exist
    // when the command is run.
    TOpenTooltipCommand(CTooltipBase* tooltip, P* parent) : m_tooltip(tooltip), m_parent(parent) {}
    bool Execute() override { return CreateIn(*m_tooltip, m_parent); }

private:
    CTooltipBase* m_tooltip;
    P* m_parent;
};

// Leaves the creation of the tooltip to a command in the open list. Nothing is queued during a
// template item build or without a list. The light parent is tried first and the native widget
// only when there is none; with neither, no command is added.
void QueueOpenTooltip(CSkinUIElementsHandler& handler, CTooltipBase* tooltip)
{
    ISkinWidgetOpenList* const list = handler.GetCurrentOpenList();
    if (handler.GetModelFactory().IsTemplateItemBuild() || list == nullptr)
        return;
    if (GUI::ILightWidget* parent = handler.GetCurrentLightParent())
        list->AddCommand(new TOpenTooltipCommand<GUI::ILightWidget>(tooltip, parent));
    else if (GUI::IWidget* widget = handler.GetCurrentNativeWidget())
        list->AddCommand(new TOpenTooltipCommand<GUI::IWidget>(tooltip, widget));
}

// The native container whose light widgets share one tooltip window: the
// innermost native widget, else the window; null outside any element.
const void* CurrentContainer(CSkinUIElementsHandler& handler)
{
    if (handler.GetParentFrameDepth() == 0)
        return nullptr;
    if (GUI::IWidget* widget = handler.GetCurrentNativeWidget())
        return widget;
    return handler.GetCurrentNativeParent();
}

// Tests for presence only, so a font attribute with an empty value counts too. An attribute
// missing from this list would not by itself make a tooltip leave the system's font.
bool HasFontAttributes(const Attributes& attributes)
{
    for (const char* name : {"font_face", "font_size", "font_height", "font_size_mode", "font_weight",
                             "text_decoration", "font_style", "font_quality"})
    {
        if (attributes.GetValue(name) != nullptr)
            return true;
    }
    return false;
}

// "show_on_click" and the element's font; without font attributes the
// tooltip keeps the system's tooltip font.
void ApplyTooltipAttributes(CSkinUIElementsHandler& handler, CTooltipBase& tooltip,
                            const Attributes& attributes)
{
    tooltip.SetShowOnClick(attributes.IsTrue("show_on_click"));
    if (!HasFontAttributes(attributes))
        return;
    CElementFont font = handler.GetCurrentFont();
    // entry points at the description inside the local font, so font must outlive it, and the
    // attributes have to be applied before the description is read for the CFont below.
    CFontEntry entry{&font.GetDescription(), font.GetSizeMode()};
    ApplyFontAttributes(entry, attributes, handler.GetPixelScale(),
                        handler.GetParser().GetCurrentElementName(), handler.GetMessageLog());
    tooltip.SetFont(Graphics::CFont(font.GetDescription()));
}

// Where a tooltip element's text goes: the container's shared tooltip, a
// new window of its own (when the skin may make one more), or nowhere.
struct CTooltipPlace
{
    CTooltipBase* shared = nullptr;
    GUI::ILightWidget* widget = nullptr;
    const void* container = nullptr;
    bool refused = false;
};

// Decides before any text or window is made. Sharing needs a container, a light widget to serve as
// the area, and "shared" not set to false. A shared tooltip needs no new window, so the limit does
// not apply to it; otherwise a count that has reached kMaxWindows refuses the element.
CTooltipPlace FindPlace(CSkinUIElementsHandler& handler, const Attributes& attributes)
{
    CTooltipPlace place;
    place.container = CurrentContainer(handler);
    place.widget = handler.GetCurrentLightParent();
    if (place.container != nullptr && place.widget != nullptr && !attributes.IsFalse("shared"))
        place.shared = CContainerTooltips::Find(handler.GetHost(), place.container);
    if (place.shared != nullptr ||
        CContainerTooltips::CountWindows(handler.GetHost()) < CContainerTooltips::kMaxWindows)
        return place;
    place.refused = true;
    if (Core::IMessageLog* log = handler.GetMessageLog())
    {
        const std::string message = std::string(handler.GetParser().GetCurrentElementName()) +
                                    ", too many tooltip windows in the skin: the tooltip is left out";
        log->Log(Core::IMessageLog::WarningLevel, message.c_str(), 0);
    }
    return place;
}

// The tooltip takes the text.
void AddTooltipText(CSkinUIElementsHandler& handler, const Attributes& attributes, const CTooltipPlace& place,
                    TextValue* text)
{
    // Only the text and its area are added here. The style, font and "show_on_click" of this
    // element are not read, so they have no effect on the window being shared.
    if (place.shared != nullptr)
    {
        place.shared->AddLightWidgetArea(place.widget, text, true);
        return;
    }
    // A missing "tip_style" or a value other than "balloon" gives the plain style.
    const int style = attributes.Equals("tip_style", "balloon") ? kBalloonStyle : kPlainStyle;
    auto* tooltip = new CTooltipBase(text, style, true);
    handler.GetHost().AddWindow(tooltip);
    ApplyTooltipAttributes(handler, *tooltip, attributes);
    QueueOpenTooltip(handler, tooltip);
    // Registered so that FindPlace can offer this window to later elements. For two light widgets
    // in one container, the first tooltip makes the window here and the second becomes an area of
    // it, unless "shared" is false.
    CContainerTooltips::Add(handler.GetHost(), place.container, tooltip);
}

bool OnTooltip(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    const CTooltipPlace place = FindPlace(handler, attributes);
    // A refused element still returns true, so the window limit costs the tooltip but is not
    // reported as a parse failure. Leaving here also avoids making a text value that nothing would
    // take.
    if (place.refused)
        return true;
    TextValue* text = nullptr;
    // Presence alone decides: even an empty string_id selects the viewer, and "text" is then not
    // read.
    if (attributes.GetValue("string_id") != nullptr)
    {
        auto* viewer = new DataModel::Controls::CStringViewer();
        handler.ConnectControl<DataModel::Controls::IConstStringCapture>("string_id", *viewer, attributes,
                                                                         nullptr);
        text = viewer;
    }
    else
    {
        text = new DataModel::CCaptureText(attributes.GetValue("text"));
    }
    AddTooltipText(handler, attributes, place, text);
    return true;
}

bool OnParamTooltip(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    const CTooltipPlace place = FindPlace(handler, attributes);
    if (place.refused)
        return true;
    auto* viewer = new DataModel::Controls::CParamTextViewer();
    handler.ConnectControl<DataModel::Controls::CParamTextViewer::Param>("param_id", *viewer, attributes,
                                                                         nullptr);
    // The tooltip is added even when this fails; the failure shows only in the returned result.
    const bool formatted =
        handler.GetModelFactory().ReadDataToText(viewer->GetDataToText(), attributes, nullptr);
    AddTooltipText(handler, attributes, place, viewer);
    return formatted;
}

// The start handlers here open no element context, so there is nothing to close and EndCommon is
// not called, unlike for the text elements.
bool EndTooltip(CSkinUIElementsHandler&)
{
    return true;
}
} // namespace

void RegisterTooltipElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("TOOLTIP", OnTooltip, EndTooltip);
    table.SetParseHandlers("PARAM_TOOLTIP", OnParamTooltip, EndTooltip);
}
} // namespace Orvik::AppEngine
