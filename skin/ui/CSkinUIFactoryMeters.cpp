/*
 * Builds the two picture-based parameter meters of a skin from their element's attributes. Both
 * start handlers take the same path: they open the element context, create the widget, bind its
 * viewer through BindViewer, load the pictures for the normal and disabled states, size the widget
 * from them and add it. A failed step is remembered in a bool and does not stop the path, so the
 * widget is still added and the failure is reported at the end.
 */
#include "skin/ui/CSkinUIFactoryMeters.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/ElementImages.h"
#include "skin/ui/ParamControlAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "skin/widgets/CGUIImageParamLinearMeter.h"
#include "skin/widgets/CGUIImageParamMeter.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::Controls::IConstParamCapture;
using DataModel::GUIWidgets::CGUIImageParamLinearMeter;
using DataModel::GUIWidgets::CGUIImageParamMeter;
namespace InactiveWidget = DataModel::GUIWidgets::InactiveWidget;

constexpr int kDefaultImagesCount = 2;

// Binds the viewer read-only, so read-only parameters are shown too, and
// publishes its position as the read-only "<id>.value".
bool BindViewer(CSkinUIElementsHandler& handler, DataModel::Controls::CParamViewer& viewer,
                Attributes& attributes)
{
    // The null last argument stands where the pads pass an axis prefix such as "x_"; a meter has a
    // single parameter and needs none.
    handler.ConnectControl<IConstParamCapture>("param_id", viewer, attributes, nullptr);
    const bool result = ApplyParamViewerConfig(handler, viewer, attributes, nullptr);
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    // The publishing call stands left of && so that it runs even when the viewer's settings
    // failed; swapped, a false result would skip it.
    return PublishMeterValue(context, viewer) && result;
}

bool OnImageMeter(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* meter = new CGUIImageParamMeter(nullptr);
    auto& graphics = meter->GetMeterGraphics();
    graphics.SetImagesCount(attributes.GetInt("images_count", kDefaultImagesCount));
    // A value other than "horizontal" passes true here, while the linear meter passes true for
    // "horizontal" itself.
    graphics.SetStripOrientation(!attributes.Equals("image_orientation", "horizontal"));
    const bool result = BindViewer(handler, meter->GetViewer(), attributes);
    const CElementImage normal = LoadElementImage(handler, attributes, {"image"});
    graphics.SetStateImage(InactiveWidget::kNormal, normal.image, normal.mouseMask);
    const CElementImage disabled = LoadElementImage(handler, attributes, {"image", "_disabled"});
    graphics.SetStateImage(InactiveWidget::kDisabled, disabled.image, disabled.mouseMask);
    // Needs the image count, the orientation and both pictures set above, and must come before
    // GetSize, which gives the widget its size.
    graphics.FitToImages();
    meter->SetSize(graphics.GetSize());
    return handler.AddLightWidget(meter, attributes, false, true) && result;
}

bool OnImageLinearMeter(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* meter = new CGUIImageParamLinearMeter(nullptr);
    auto& graphics = meter->GetMeterGraphics();
    graphics.SetHorizontal(attributes.Equals("orientation", "horizontal"));
    const bool result = BindViewer(handler, meter->GetViewer(), attributes);
    graphics.GetTrack().SetMarginBefore(handler.ScaleToDevice(attributes.GetInt("margin_before", 0)));
    graphics.GetTrack().SetMarginAfter(handler.ScaleToDevice(attributes.GetInt("margin_after", 0)));
    // Loads three pictures per state. For the disabled state the name pieces spell
    // "image_disabled", "image_selected_disabled" and "thumb_image_disabled"; for the normal state
    // the suffix is empty and adds nothing.
    for (const auto& [index, suffix] :
         {std::pair{InactiveWidget::kNormal, ""}, std::pair{InactiveWidget::kDisabled, "_disabled"}})
    {
        const CElementImage track = LoadElementImage(handler, attributes, {"image", suffix});
        graphics.SetNormalImage(index, track.image, track.mouseMask);
        const CElementImage filled = LoadElementImage(handler, attributes, {"image", "_selected", suffix});
        graphics.SetSelectedImage(index, filled.image, filled.mouseMask);
        const CElementImage thumb = LoadElementImage(handler, attributes, {"thumb_image", suffix});
        graphics.SetThumbImage(index, thumb.image, thumb.mouseMask);
    }
    graphics.FitToImages();
    meter->SetSize(graphics.GetNaturalSize());
    // Comes after the natural size is set: the other way round, SetSize would overwrite a size
    // taken from the attributes.
    handler.ApplyWidgetSize(*meter, attributes);
    return handler.AddLightWidget(meter, attributes, false, true) && result;
}

bool EndMeter(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterMeterElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("IMAGE_PARAM_METER", OnImageMeter, EndMeter);
    table.SetParseHandlers("IMAGE_PARAM_LINEAR_METER", OnImageLinearMeter, EndMeter);
}
} // namespace Orvik::AppEngine
