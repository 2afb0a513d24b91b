/*
 * Sets up a text drawer from an element's attributes and the handler's current font, text colour
 * and escapement, then sizes it. The two steps depend on their order: the attribute step replaces
 * the layout options and turns automatic sizing off, so it must run before the size step, which
 * edits those options and measures the text with them. Running it again afterwards would undo the
 * sizing choices.
 */
#include "skin/ui/TextDrawerAttributes.h"

#include "skin/ui/CElementFont.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/PublishFont.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "graphics/CFont.h"
#include "graphics/CTextDrawer.h"
#include "skin/wrappers/ColorEntries.h"

#include <cmath>

namespace Orvik::AppEngine
{
namespace
{
using Graphics::CTextDrawer;
using Graphics::CTextLayoutOptions;

// A missing or unknown word centres the text. The vertical axis uses the same constants, with
// "top" as kLeft and "bottom" as kRight.
int Alignment(const Containers::IConstNamedAttributes& attributes, const char* name, const char* start,
              const char* end)
{
    if (attributes.Equals(name, start))
        return CTextLayoutOptions::kLeft;
    return attributes.Equals(name, end) ? CTextLayoutOptions::kRight : CTextLayoutOptions::kCentre;
}

// The text of a mode attribute as its number; -1 when it names none.
int Mode(const Containers::IConstNamedAttributes& attributes, const char* name,
         std::initializer_list<const char*> modes)
{
    // Numbers start at 1 and follow the order of the caller's list, so "uppercase" in
    // {"lowercase", "uppercase"} gives 2. Reordering a list changes the mode the drawer receives.
    int number = 1;
    for (const char* mode : modes)
    {
        if (attributes.Equals(name, mode))
            return number;
        ++number;
    }
    return -1;
}
} // namespace

bool ApplyTextDrawerAttributes(CSkinUIElementsHandler& handler, CTextDrawer& drawer,
                               const Containers::IConstNamedAttributes& attributes)
{
    drawer.SetAutoSizeBoth(false);
    drawer.SetScaleFactor(handler.GetHost().GetDPIScaleFactor());
    drawer.SetFont(Graphics::CFont(handler.GetCurrentFont().GetDescription()));
    drawer.SetTextColor(handler.GetCurrentTextColor());
    // Presence alone decides here: a value that is given but does not parse still makes the
    // background opaque, with the default colour as fallback.
    const bool background = attributes.GetValue("background_color") != nullptr;
    if (background)
    {
        drawer.SetBackgroundColor(attributes.GetColor("background_color", Core::CColor()));
        drawer.SetTransparentBackground(false);
    }
    else
    {
        drawer.SetTransparentBackground(true);
    }
    // Without a known word the setter is not called, so the drawer keeps the transform it had; the
    // fit mode below works the same way.
    if (const int transform = Mode(attributes, "text_transform", {"lowercase", "uppercase"}); transform > 0)
        drawer.SetTextTransform(transform);
    if (const int fit = Mode(attributes, "fit_text", {"truncate", "ellipsis", "abbreviate"}); fit > 0)
        drawer.SetFitMode(fit);
    CTextLayoutOptions layout;
    layout.flags = attributes.IsTrue("multiline") ? 0 : CTextLayoutOptions::kSingleLine;
    if (attributes.IsTrue("word_break"))
        layout.flags |= CTextLayoutOptions::kWordBreak;
    layout.horizontalAlignment = Alignment(attributes, "text_h_align", "left", "right");
    layout.verticalAlignment = Alignment(attributes, "text_v_align", "top", "bottom");
    layout.angle = handler.GetCurrentEscapement();
    drawer.SetLayoutOptions(layout);

    const double scale = handler.GetPixelScale();
    bool result = PublishFont(handler, attributes, drawer, scale);
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, scale);
    // The colours are published under names made from the id, so an element without one ends here
    // with the font's result.
    if (!context.HasId())
        return result;
    result = ExposeColor(context, context.FullName("text_color"), drawer, &CTextDrawer::GetTextColor,
                         &CTextDrawer::SetTextColor) &&
             result;
    // The background colour is published only when the element gave one; otherwise the drawer is
    // transparent.
    if (background)
    {
        result = ExposeColor(context, context.FullName("background_color"), drawer,
                             &CTextDrawer::GetBackgroundColor, &CTextDrawer::SetBackgroundColor) &&
                 result;
    }
    return result;
}

CGivenSize ApplyTextDrawerSize(CSkinUIElementsHandler& handler, CTextDrawer& drawer,
                               const Containers::IConstNamedAttributes& attributes)
{
    const double width = attributes.GetDouble("width", -1.0);
    const double height = attributes.GetDouble("height", -1.0);
    // Zero counts as given, while a negative number is treated like a missing attribute.
    const CGivenSize given{width >= 0.0, height >= 0.0};
    if (!given.width)
    {
        CTextLayoutOptions layout = drawer.GetLayoutOptions();
        // With no width given, the drawer's width follows its text, so there is no fixed edge to
        // break words at.
        layout.flags &= ~CTextLayoutOptions::kWordBreak;
        drawer.SetLayoutOptions(layout);
    }
    drawer.SetAutoSize(!given.width, !given.height);
    // The fraction is dropped before scaling, so a width of 100.7 is scaled as 100.
    const int deviceWidth = given.width ? handler.ScaleToDevice(std::trunc(width)) : 0;
    // Measured after the layout and automatic sizing are set, and with the given width, so that a
    // height left out can follow from that width. Given dimensions then replace the measured ones.
    Core::C2DSize size = drawer.GetPreferredSize(deviceWidth, nullptr);
    if (given.width)
        size.width = deviceWidth;
    if (given.height)
        size.height = handler.ScaleToDevice(std::trunc(height));
    drawer.SetSize(size);
    return given;
}
} // namespace Orvik::AppEngine
