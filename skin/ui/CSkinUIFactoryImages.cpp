/*
 * Turns the WIDGET, IMAGE, IMAGE_GROUP_BOX and svg elements of a skin into light widgets. The
 * first three are built by their start handler, which opens an element context, then creates,
 * sizes and adds the widget, while a shared end handler closes the element. An svg works the other
 * way round: its start only records the content, and its end writes that content back as markup,
 * then opens, fills and closes the element in one go. With an id, an svg publishes its markup and
 * color, and a WIDGET with a background its color.
 */
#include "skin/ui/CEmptyGraphics.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/ImageElements.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/IDestroy.h"
#include "graphics/CColorDrawer.h"
#include "graphics/CImageGraphics.h"
#include "graphics/CSVGSourceGraphics.h"
#include "graphics/DIBSections.h"
#include "gui/CBitmapLightWidget.h"
#include "gui/CGraphicsLightWidget.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/CSkinParserState.h"
#include "skin/parser/CSkinParserToXmlString.h"
#include "skin/parser/IParsedTemplate.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/ui/ElementImages.h"
#include "skin/widgets/CGUIImageGroupBox.h"
#include "skin/widgets/CImageGroupBoxGraphics.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ColorEntries.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// Built on demand by the code that publishes values, from the skin model, the factory with its
// referenced ids, and the attributes of one element.
CElementContext Context(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    return CElementContext(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory, attributes,
                           handler.GetPixelScale());
}

// A picture from the "image" file, at its size unless "width" or "height"
// say otherwise, drawn once, tiled ("repeat") or stretched ("stretch", which
// wins); without a file an empty area.
bool Image(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* widget = new GUI::LightWidgets::CBitmapLightWidget();
    Graphics::CImageGraphics& graphics = widget->GetImageGraphics();
    const CElementImage loaded = LoadElementImage(handler, attributes, {"image"});
    if (loaded.image != nullptr)
        graphics.SetImage(loaded.image, loaded.mouseMask);
    const bool repeat = attributes.IsTrue("repeat");
    graphics.SetFillMode(attributes.IsTrue("stretch") ? Graphics::CImageGraphics::kFillStretch
                         : repeat                     ? Graphics::CImageGraphics::kFillRepeat
                                                      : Graphics::CImageGraphics::kFillPlain);
    // The picture's own size is the default, so it is set before ApplyWidgetSize reads the
    // attributes. In the other order it would overwrite a given "width" or "height".
    graphics.SizeToImage();
    widget->SetSize(graphics.GetSize());
    handler.ApplyWidgetSize(*widget, attributes);
    return handler.AddLightWidget(widget, attributes, false, true);
}

// A frame of nine pictures around the content: each part's own file, else
// the base "image" file with the part's suffix, else the base file itself.
bool ImageGroupBox(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    // Listed row by row: index 0 is the top left, 4 the centre and 8 the bottom right. The same
    // index goes to SetPartImage, so this order has to match the part numbers of
    // CImageGroupBoxGraphics.
    static constexpr const char* kSuffixes[DataModel::GUIWidgets::CImageGroupBoxGraphics::kParts] = {
        "_top_left", "_top",         "_top_right", "_left",        "_center",
        "_right",    "_bottom_left", "_bottom",    "_bottom_right"};
    handler.OpenElementContext(attributes, false);
    auto* box = new DataModel::GUIWidgets::CGUIImageGroupBox();
    DataModel::GUIWidgets::CImageGroupBoxGraphics& graphics = box->GetBoxGraphics();
    for (int part = 0; part < DataModel::GUIWidgets::CImageGroupBoxGraphics::kParts; ++part)
    {
        const CElementImage loaded = LoadElementImage(handler, attributes, {"image", kSuffixes[part]});
        if (loaded.image != nullptr)
            graphics.SetPartImage(part, loaded.image, loaded.mouseMask);
    }
    // Unlike IMAGE there is no plain mode: parts that are not stretched are repeated.
    graphics.SetFillMode(attributes.IsTrue("stretch") ? Graphics::CImageGraphics::kFillStretch
                                                      : Graphics::CImageGraphics::kFillRepeat);
    handler.ApplyWidgetSize(*box, attributes);
    // The frame takes the size of what it holds where no size is given.
    return handler.AddLightWidget(box, attributes, false, true, {true, true, true});
}

bool Widget(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    return AddWidgetElement(handler, attributes, {});
}

// The attributes of an svg element, kept from its start to its end; the
// skin owns them, so a parse stopped inside the element loses nothing.
class CSvgElement : public Core::IDestroy
{
public:
    // Inside the parentheses the name means the parameter, which hides the member, so the member
    // is built from the attributes passed in.
    explicit CSvgElement(const Containers::IConstNamedAttributes& attributes) : attributes(&attributes) {}

    Containers::CNamedAttributes attributes;
};

bool StartSvg(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    auto* element = new CSvgElement(attributes);
    // The host takes the element before recording starts, so EndSvg must not delete it and only
    // empties its attributes.
    handler.GetHost().AddOwnedObject(element);
    handler.GetParser().BeginRecording(element);
    return true;
}

// The recorded content written back as SKML-free markup, with the load's
// variables; false when there is none or it cannot be written.
bool InnerMarkup(CSkinUIElementsHandler& handler, IParsedTemplate& recorded, std::string& markup)
{
    CSkinParserToXmlString writer(handler.GetMessageLog());
    const std::unique_ptr<CSkinParserState> state(
        handler.GetParser().ExportState(CSkinParserState::kFileAndFolders | CSkinParserState::kVariables));
    // The state is imported before the replay runs, because the recorded content may use variables
    // that the writer has to know by then.
    writer.ImportState(*state);
    const Containers::CNamedAttributes none;
    const std::unique_ptr<IParsedTemplateInstance> replay(recorded.Instantiate(none, writer));
    if (replay == nullptr || !replay->Run())
        return false;
    // Reached only after a complete replay, so on failure the caller's string is left untouched.
    markup = writer.GetText();
    return true;
}

// A margin in device pixels, bounded as the largest surface is; one that is
// not a number is none.
double DeviceMargin(double skinPixels, double scale)
{
    const double margin = skinPixels * scale;
    // Tested before the clamp, which cannot order a NaN against its bounds. An infinite margin
    // needs no such test, as the clamp brings it to the largest side.
    if (std::isnan(margin))
        return 0.0;
    const double largest = Graphics::kMaxBitmapSide;
    return std::clamp(margin, -largest, largest);
}

// Takes back the recording and the CSvgElement that StartSvg passed along with it, then does all
// the work that other elements do in their start handler.
bool EndSvg(CSkinUIElementsHandler& handler)
{
    void* data = nullptr;
    const std::unique_ptr<IParsedTemplate> recorded(handler.GetParser().EndRecording(data));
    auto* element = static_cast<CSvgElement*>(data);
    std::string markup;
    // Leaves before OpenElementContext, so a failed recording has no open element to close.
    if (element == nullptr || recorded == nullptr || !InnerMarkup(handler, *recorded, markup))
        return false;
    Containers::CNamedAttributes& attributes = element->attributes;

    handler.OpenElementContext(attributes, false);
    const double scale = handler.GetPixelScale();
    // The drawer's source gets a copy without "width" and "height". These two size the widget
    // instead, and ApplyWidgetSize below still reads them from the full set.
    Containers::CNamedAttributes rootAttributes(attributes);
    rootAttributes.RemoveAttribute("width");
    rootAttributes.RemoveAttribute("height");
    auto* drawer = new Graphics::CSVGSourceGraphics();
    drawer->SetSource(markup.c_str(), &rootAttributes);
    drawer->SetScale(scale);
    drawer->SetColor(attributes.GetColor("currentcolor", handler.GetCurrentTextColor()));
    const double margin = attributes.GetDouble("margin", 0.0);
    // "margin" is the fallback for both directions. With margin="4", h_margin="10" and a scale of
    // 2, the horizontal margin becomes 20 device pixels and the vertical one 8.
    const double hMargin = attributes.GetDouble("h_margin", margin);
    const double vMargin = attributes.GetDouble("v_margin", margin);
    drawer->SetHorizontalMargin(DeviceMargin(hMargin, scale));
    drawer->SetVerticalMargin(DeviceMargin(vMargin, scale));

    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(drawer, true);
    handler.ApplyWidgetSize(*widget, attributes);
    bool result = handler.AddLightWidget(widget, attributes, false, true);
    // The call stands before the result so that the element is closed even when adding the widget
    // failed. The publishing steps below keep the same order for the same reason.
    result = handler.EndCommon() && result;

    const CElementContext context = Context(handler, attributes);
    if (context.HasId())
    {
        result = PublishSvgMarkup(context, *drawer, &Graphics::CSVGSourceGraphics::GetInnerText,
                                  &Graphics::CSVGSourceGraphics::SetInnerText) &&
                 result;
        result =
            ExposeColor(context, context.FullName("currentcolor"), *drawer,
                        &Graphics::CSVGSourceGraphics::GetColor, &Graphics::CSVGSourceGraphics::SetColor) &&
            result;
    }
    // Has to stay last: the context above was made from these attributes, and the emptied element
    // remains with the host.
    attributes.Clear();
    return result;
}

bool End(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

// Expects the caller to have opened the element context, as Widget does, and leaves closing it to
// the end handler. The flags are handed on to AddLightWidget, so other elements can reuse this for
// their cells.
bool AddWidgetElement(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                      const CWidgetCellFlags& flags)
{
    // A missing and an empty color are treated alike: the widget gets empty graphics, and no
    // "background_color" is published for it.
    const char* background = attributes.GetValue("background_color");
    if (background == nullptr || *background == '\0')
    {
        auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(new CEmptyGraphics(true), true);
        handler.ApplyWidgetSize(*widget, attributes);
        return handler.AddLightWidget(widget, attributes, false, true, flags);
    }
    auto* drawer = new Graphics::CColorDrawer(attributes.GetColor("background_color", Core::CColor()), true);
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(drawer, true);
    handler.ApplyWidgetSize(*widget, attributes);
    const bool inserted = handler.AddLightWidget(widget, attributes, false, true, flags);
    const CElementContext context = Context(handler, attributes);
    // An element without an id has nothing to publish and counts as a success. The color is
    // published even if the insertion failed, and the element succeeds only if both did.
    const bool exposed =
        !context.HasId() || ExposeColor(context, context.FullName("background_color"), *drawer,
                                        &Graphics::CColorDrawer::GetColor, &Graphics::CColorDrawer::SetColor);
    return inserted && exposed;
}

void RegisterImageElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("WIDGET", &Widget, &End);
    table.SetParseHandlers("IMAGE", &Image, &End);
    table.SetParseHandlers("IMAGE_GROUP_BOX", &ImageGroupBox, &End);
    // Needs its own end handler, since StartSvg opens no element that End could close.
    table.SetParseHandlers("svg", &StartSvg, &EndSvg);
}
} // namespace Orvik::AppEngine
