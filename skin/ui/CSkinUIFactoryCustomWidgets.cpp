/*
 * Lets a widget factory supply the elements of a tag. AddCustomWidgetFactory registers two
 * handlers that share the factory: one makes a short-lived widget and connects it only to record
 * the objects it refers to, the other makes the lasting widget, sizes and places it. The lasting
 * widget is connected later, by a link command queued in the model factory. Both handlers call the
 * factory anew with the attributes of the element at hand.
 */
#include "skin/ui/CSkinUIFactoryCustomWidgets.h"

#include "skin/ui/CCustomWidgetConnect.h"
#include "skin/ui/CGuiConnects.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/ICustomWidgetFactory.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/INamedAttributes.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/widgets/custom/CCustomWidgetWrapper.h"
#include "skin/widgets/custom/ICustomWidget.h"
#include "skin/widgets/custom/ICustomWidgetGraphics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using FactoryHolder = std::shared_ptr<const ICustomWidgetFactory>;

// The widget is asked for its objects and let go at once.
bool PreParseCustomWidget(const ICustomWidgetFactory& factory, CSkinUIElementsHandler& handler,
                          Attributes& attributes)
{
    ICustomWidget* widget = factory.CreateWidget(attributes);
    if (widget == nullptr)
        return false;
    CCustomWidgetWrapper wrapper(widget);
    ISkinModelExposure* referenced = handler.GetModelFactory().GetReferencedIds();
    // With no collection of referenced ids there is nothing to record, so the trial connection is
    // left out and the element still succeeds.
    if (referenced == nullptr)
        return true;
    CPreProGuiConnect connect(*referenced, handler.GetHost().GetModel(), wrapper);
    // The widget's log is taken away during the trial connection, so it reports nothing through
    // it; the previous log is put back only after Disconnect.
    Core::IMessageLog* previous = widget->SetMessageLog(nullptr);
    widget->Connect(connect);
    widget->Disconnect();
    widget->SetMessageLog(previous);
    return true;
}

// A whole-number attribute; -1 when absent or not a number.
int SizeAttribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const double value = attributes.GetDoubleStrict(name, -1.0);
    // The bound keeps the cast within the range of int. 12.9 gives 12 and -3.7 gives -3, while
    // 2e9, infinity and NaN give -1.
    return std::isfinite(value) && std::abs(value) < 1e9 ? static_cast<int>(std::trunc(value)) : -1;
}

bool OnCustomWidget(const ICustomWidgetFactory& factory, CSkinUIElementsHandler& handler,
                    Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    ICustomWidget* widget = factory.CreateWidget(attributes);
    if (widget == nullptr)
        return false;
    auto* wrapper = new CCustomWidgetWrapper(widget);
    // The command refers to both the wrapper and the widget, so both must live until the skin
    // links.
    handler.GetModelFactory().AddLinkCommand(new CCustomWidgetConnect(handler, *wrapper, widget));

    ICustomWidgetGraphics* graphics = widget->GetGraphics();
    // A widget without graphics has a natural size of 0 by 0.
    const int naturalWidth = graphics != nullptr ? graphics->GetWidth() : 0;
    const int naturalHeight = graphics != nullptr ? graphics->GetHeight() : 0;
    int width = SizeAttribute(attributes, "width");
    int height = SizeAttribute(attributes, "height");
    Containers::CNamedAttributes placed(&attributes);
    // Presence decides here, not the value: width="abc" gives -1 from SizeAttribute and does not
    // fall back to the natural width. A natural width of -1 is used for the size but not written
    // as an attribute.
    if (attributes.GetValue("width") == nullptr)
    {
        width = naturalWidth;
        if (naturalWidth != -1)
            placed.SetAttribute("width", std::to_string(naturalWidth).c_str());
    }
    if (attributes.GetValue("height") == nullptr)
    {
        height = naturalHeight;
        if (naturalHeight != -1)
            placed.SetAttribute("height", std::to_string(naturalHeight).c_str());
    }
    // A size of -1 ends as 0 here, because the scaled value is clamped.
    wrapper->SetSize({std::max(0, handler.ScaleToDevice(width)), std::max(0, handler.ScaleToDevice(height))});
    const bool result = handler.AddLightWidget(wrapper, placed, widget->GetMouseTarget() != nullptr, true);
    handler.GetHost().GetModel().AddConnection(wrapper, 0);
    return result;
}
} // namespace

bool AddCustomWidgetFactory(CSkinUIElementsHandler& handler, const char* tag,
                            const ICustomWidgetFactory* factory, bool owned)
{
    // The holder is made before the null checks, so an owned factory is released even when the tag
    // is null. A factory that is not owned gets a deleter that does nothing and must outlive both
    // handlers, which each keep a copy of the holder.
    const FactoryHolder holder = owned ? FactoryHolder(factory) : FactoryHolder(factory, [](const auto*) {});
    if (factory == nullptr || tag == nullptr)
        return true;
    handler.AddCustomTag(
        tag,
        [holder](CSkinUIElementsHandler& h, Attributes& attributes)
        { return OnCustomWidget(*holder, h, attributes); },
        [holder](CSkinUIElementsHandler& h, Attributes& attributes)
        { return PreParseCustomWidget(*holder, h, attributes); });
    return true;
}
} // namespace Orvik::AppEngine
