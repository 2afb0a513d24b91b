/*
 * Builds XY_ZOOM_SELECT_PAD, one widget that holds six parameter controls. OnZoomSelectPad walks
 * the controls with the attribute prefix of each, binds them and applies their settings, then sets
 * the reset modifier, colour and size and adds the pad. EndZoomPad closes the element with
 * EndCommon.
 */
#include "skin/ui/CSkinUIFactoryZoomPads.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/ParamControlAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "gui/Keys.h"
#include "skin/widgets/CGUIXYZoomSelector.h"

#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::Controls::CParamControl;
using DataModel::GUIWidgets::CGUIXYZoomSelector;

// The six axes bind only when their "<prefix>param_id" is present; each
// takes its value settings either way.
bool OnZoomSelectPad(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* pad = new CGUIXYZoomSelector();
    // Each prefix with "param_id" added is also listed in this tag's pre-parse row in the tag
    // table. Keep the two lists in step, or a bound id is not referenced there.
    const std::pair<CParamControl*, const char*> axes[] = {
        {&pad->GetXControl(), "x_"},
        {&pad->GetYControl(), "y_"},
        {&pad->GetXZoomControl(), "x_zoom_"},
        {&pad->GetYZoomControl(), "y_zoom_"},
        {&pad->GetXOffsetControl(), "x_offset_"},
        {&pad->GetYOffsetControl(), "y_offset_"},
    };
    bool result = true;
    for (const auto& [control, prefix] : axes)
    {
        // For the prefix "x_zoom_" the attribute tested is "x_zoom_param_id"; ConnectControl takes
        // the name and the prefix apart.
        if (attributes.GetValue((std::string(prefix) + "param_id").c_str()) != nullptr)
            handler.ConnectControl<DataModel::Controls::IParamCapture>("param_id", *control, attributes,
                                                                       prefix);
        // Stands left of && so that a failure on one axis does not keep the later ones from being
        // set up.
        result = ApplyParamControlAttributes(handler, *control, attributes, prefix) && result;
    }
    // Only "ctrl" selects Ctrl; a missing attribute or another value gives Alt.
    pad->GetMouseControl().SetResetModifier(
        attributes.Equals("reset_modifier_key", "ctrl") ? GUI::kModifierCtrl : GUI::kModifierAlt);
    pad->GetSelectorGraphics().GetOutline().SetColor(
        attributes.GetColor("color", Core::CColor(255, 255, 255)));
    handler.ApplyWidgetSize(*pad, attributes);
    return handler.AddLightWidget(pad, attributes, true, true) && result;
}

bool EndZoomPad(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterZoomPadElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("XY_ZOOM_SELECT_PAD", OnZoomSelectPad, EndZoomPad);
}
} // namespace Orvik::AppEngine
