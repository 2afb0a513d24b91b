/*
 * Loads one skin, from a file or a string, into a skin widget by reading the same source twice.
 * The first pass runs with the pre-parse handlers; the second creates the content through
 * m_handler, the SKIN element setting up the skin widget itself. Both passes share the parser,
 * whose handlers are replaced before each of them, and m_preParsed, which tells the second whether
 * the first is already done. In the second pass the start of SKIN inserts the root widget and
 * makes it the parent of what follows, and its end unwinds the stacks and builds the model.
 */
#include "skin/ui/CSkinUIFactory.h"

#include "skin/ui/CEmptyGraphics.h"
#include "skin/ui/ElementImages.h"
#include "skin/ui/ISkinUI.h"
#include "skin/ui/ISkinWidget.h"
#include "skin/ui/ISkinWidgetOpenList.h"
#include "skin/ui/Vocabularies.h"

#include "datamodel/objects/IConstAction.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "graphics/CColorDrawer.h"
#include "graphics/CImageGraphics.h"
#include "gui/ICreatableWidget.h"
#include "gui/ILightWidget.h"
#include "skin/model/TConnectCommand.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/WidgetEntries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvik::AppEngine
{
namespace
{
// Used both as the root name the parser expects and as the key of the SKIN handlers, so a change
// here moves both together.
constexpr const char* kRootElement = "SKIN";
constexpr const char* kEngineVersion = "2.7.4";

// Does nothing: the right click of a skin that switches it off.
class CNoAction : public Core::ICommand
{
public:
    void Execute() override {}
};

// Drops the skin widget's right-click action when the skin disconnects.
class CClearRightClickAction : public Core::ICommand
{
public:
    explicit CClearRightClickAction(ISkinWidget& widget) : m_widget(widget) {}
    void Execute() override { m_widget.SetRightClickAction(nullptr, false); }

private:
    // Held by reference, so the skin widget has to outlive the disconnect command.
    ISkinWidget& m_widget;
};

// A "width" or "height" of the skin: truncated, -1 when absent, not a
// number or out of the range of sizes a widget can have.
int ReadRootDimension(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    // Fractions are cut off and large values are limited rather than refused: "640.9" gives 640
    // and "40000" gives 32768. A value between -1 and 0, such as -0.5, truncates to 0 and so
    // counts as a given size, while -1 itself reads the same as an absent attribute.
    const double value = attributes.GetDouble(name, -1.0);
    if (!std::isfinite(value) || value < -1.0)
        return -1;
    return static_cast<int>(std::min(std::trunc(value), 32768.0));
}
} // namespace

CSkinUIFactory::CSkinUIFactory(Core::IMessageLog* log, CSkinParser& parser, ISkinWidget& widget,
                               GUI::IResourcesManager* resources, ISkinUI* collectionHost)
    : m_log(log), m_parser(parser), m_widget(widget),
      m_handler(log, parser, widget.GetSkinUI(), resources, collectionHost)
{
    ResetState();
    m_parser.RegisterStartElementHandler(kRootElement, this, &CSkinUIFactory::OnSkinStart);
    m_parser.RegisterEndElementHandler(kRootElement, this, &CSkinUIFactory::OnSkinEnd);
    // Set once, before any pass, because both passes call ExportVariablesToParser before they
    // start reading.
    m_handler.GetModelFactory().SetVariable("_blend_mode_requires_buffering_", "false");
}

CSkinUIFactory::~CSkinUIFactory()
{
    ResetState();
}

void CSkinUIFactory::Log(int level, const char* text)
{
    // The log is optional: with a null one the messages are dropped and loading goes on as usual.
    if (m_log != nullptr)
        m_log->Log(level, text, 0);
}

void CSkinUIFactory::ResetState()
{
    // The state and the context are reset together, so that no parent or sibling of an earlier
    // load is left for the next one to attach to.
    m_handler.SetState(CSkinUIElementsHandler::CHandlerState());
    m_handler.ResetContext();
}

bool CSkinUIFactory::PreParseFile(const char* path)
{
    return RunPreParse([this, path] { return m_parser.ParseFile(path); }, "Pre-Parsing the model...");
}

bool CSkinUIFactory::PreParseString(const char* text)
{
    return RunPreParse([this, text] { return m_parser.ParseString(text); }, "Pre-Parsing the skin...");
}

bool CSkinUIFactory::ParseFile(const char* path, const CModelState* state)
{
    return RunParse([this, path] { return m_parser.ParseFile(path); }, "Parsing the skin...", state);
}

bool CSkinUIFactory::ParseString(const char* text, const CModelState* state)
{
    return RunParse([this, text] { return m_parser.ParseString(text); }, "Parsing the string...", state);
}

bool CSkinUIFactory::RunPreParse(const std::function<bool()>& parse, const char* message)
{
    // The parser still holds the handlers of the constructor or of an earlier pass. They must go
    // first, or the SKIN element would set up the widget during a pass that is meant to collect
    // information.
    m_parser.ResetHandlers();
    m_parser.SetRootElementName(kRootElement);
    Log(Core::IMessageLog::InfoLevel, message);
    m_parser.RegisterStartElementHandler(kRootElement, this, &CSkinUIFactory::OnSkinPreParse);
    m_handler.RegisterPreParseHandlers();
    m_handler.GetModelFactory().ExportVariablesToParser();
    // Emptied before reading, so that pictures of an earlier skin are not loaded with this one;
    // RunParse loads the set once this pass is over.
    m_handler.GetImageSet().Clear();
    // Kept in a member as well as returned: a success lets the next RunParse skip its own first
    // pass, while a failure makes it pre-parse again.
    m_preParsed = parse();
    return m_preParsed;
}

bool CSkinUIFactory::RunParse(const std::function<bool()>& parse, const char* message,
                              const CModelState* state)
{
    // The short circuit reuses an earlier successful pre-parse; otherwise the same callable is run
    // here and again below, so it must be able to read its source twice. Nothing compares the
    // sources, so a caller that pre-parses separately has to pass the same skin to both calls.
    bool result = m_preParsed || RunPreParse(parse, "Pre-Parsing the skin...");
    if (result)
    {
        Log(Core::IMessageLog::InfoLevel, message);
        m_parser.ResetHandlers();
        m_parser.SetRootElementName(kRootElement);
        m_parser.RegisterStartElementHandler(kRootElement, this, &CSkinUIFactory::OnSkinStart);
        m_parser.RegisterEndElementHandler(kRootElement, this, &CSkinUIFactory::OnSkinEnd);
        m_handler.RegisterElementHandlers();
        m_handler.GetModelFactory().ExportVariablesToParser();
        // The state is borrowed from the caller. It is set just for the duration of this parse and
        // cleared right after it, whatever the outcome, so that the model factory keeps no pointer
        // to an object the caller may then destroy.
        m_handler.GetModelFactory().SetStateToRestore(state);
        // Loading has to wait for the end of the pre-parse and to come before the second pass,
        // whose elements ask for their pictures as they are created.
        m_handler.GetImageSet().Load(m_handler.GetResources());
        result = parse();
        m_handler.GetModelFactory().SetStateToRestore(nullptr);
    }
    if (!result)
        Log(Core::IMessageLog::ErrorLevel, "Fatal error: skin loading failed");
    // One pre-parse serves one parse. Clearing the flag on failure too makes the next load start
    // again from its first pass.
    m_preParsed = false;
    return result;
}

bool CSkinUIFactory::OnSkinPreParse(Containers::INamedAttributes& attributes)
{
    // Defined as the root element opens, so the variable is there for the elements nested in it.
    m_parser.SetVariable("PIXEL_SCALE_FACTOR", FormatNumber(m_handler.GetPixelScale()).c_str());
    m_handler.GetHost().GetModel().SetName(attributes.GetValue("id"));
    return true;
}

bool CSkinUIFactory::OnSkinStart(Containers::INamedAttributes& attributes)
{
    // Failures are gathered in result instead of returning early, so the rest of the setup still
    // runs and the stacks stay in step with the end handler.
    bool result = m_handler.OpenSkinLevel(attributes, false);
    // A skin of its own, not one nested in another skin's widget.
    const bool root = m_widget.GetCreatableWidget() != nullptr;
    m_handler.OpenElementContext(attributes, root);

    // These switches touch the widget just when the attribute is present, so an absent one keeps
    // the widget's current setting. Information needs an explicit true, whereas warnings and
    // messages are on for any value that is not false.
    if (attributes.GetValue("show_info") != nullptr)
        m_widget.SetShowInfo(attributes.IsTrue("show_info"));
    if (attributes.GetValue("show_warnings") != nullptr)
        m_widget.SetShowWarnings(!attributes.IsFalse("show_warnings"));
    if (attributes.GetValue("show_messages") != nullptr)
        m_widget.SetShowMessages(!attributes.IsFalse("show_messages"));
    if (const char* path = attributes.GetValue("log_file_path"))
        m_widget.SetLogFilePath(path);
    m_widget.SetName(attributes.GetValue("name"));
    m_widget.SetAuthor(attributes.GetValue("author"));
    m_widget.SetComment(attributes.GetValue("comment"));
    m_widget.SetEngineVersion(kEngineVersion);
    m_widget.SetLanguageVersion(attributes.GetValue("language_version"));
    if (attributes.GetValue("refresh_priority") != nullptr)
    {
        // A value other than "normal" or "high" gives 0, the same as asking for the lowest of the
        // three.
        m_widget.SetRefreshPriority(attributes.Equals("refresh_priority", "normal") ? 1
                                    : attributes.Equals("refresh_priority", "high") ? 2
                                                                                    : 0);
    }

    bool rightClickFlag = false;
    ApplyRightClickAction(attributes, rightClickFlag);

    bool plainImage = false;
    Core::C2DSize rootSize = ApplyBackground(attributes, root, plainImage);
    bool sized = rootSize.width > 0 && rootSize.height > 0;
    bool sizedByAttributes = false;
    const int width = ReadRootDimension(attributes, "width");
    const int height = ReadRootDimension(attributes, "height");
    GUI::ILightWidget* const light = m_widget.GetLightWidget();
    if ((width != -1 || height != -1) && light != nullptr)
    {
        const double scale = m_handler.GetPixelScale();
        const Core::C2DSize current = light->GetSize();
        // The current size is in device pixels, but ScaleToDevice expects skin pixels, so a
        // missing dimension is converted back first or it would be scaled twice. At a scale of
        // 1.5, a current width of 300 becomes 200 before it is scaled again. A scale that is not
        // positive gives 0 instead of a division by zero.
        const auto unscale = [scale](int pixels)
        { return scale > 0.0 ? static_cast<int>(std::lround(pixels / scale)) : 0; };
        rootSize.width = m_handler.ScaleToDevice(width != -1 ? width : unscale(current.width));
        rootSize.height = m_handler.ScaleToDevice(height != -1 ? height : unscale(current.height));
        sized = true;
        sizedByAttributes = true;
    }
    // The root's cell of a skin of its own follows the skin's content unless
    // the skin gives its size or shows its picture plainly, at its own size.
    const bool followsContent = root && !sizedByAttributes && !plainImage;

    CSkinUIElementsHandler::CHandlerState state = m_handler.GetBaseState();
    state.lightMode = !attributes.IsFalse("light_mode");
    // The call stands on the left of the && so that the root is inserted even when an earlier step
    // failed.
    result = InsertRoot(attributes, sized ? &rootSize : nullptr, followsContent, rightClickFlag) && result;
    // Read after InsertRoot, because the handler's current widgets are then those of the root, and
    // the elements inside the skin must attach to them.
    state.parent = {nullptr, m_handler.GetCurrentNativeWidget(), m_handler.GetCurrentLightParent(),
                    m_handler.IsOpenGL()};
    state.sibling = {};
    m_handler.SetState(state);

    // Comes before the root entries are published, since these take the widget's opacity as an
    // argument.
    ApplyWindowOpacity(attributes);
    const CElementContext context(m_handler.GetHost().GetModel(),
                                  m_handler.GetModelFactory().GetReferencedIds(), m_handler.GetModelFactory(),
                                  attributes, m_handler.GetPixelScale());
    return PublishSkinRootEntries(context, m_widget, m_widget.GetWindowOpacity()) && result;
}

void CSkinUIFactory::ApplyRightClickAction(const Containers::IConstNamedAttributes& attributes,
                                           bool& rightClickFlag)
{
    rightClickFlag = m_widget.GetRightClickAction() != nullptr;
    const char* identifier = attributes.GetValue("right_click_action");
    if (identifier == nullptr)
    {
        m_widget.SetRightClickAction(nullptr, false);
        return;
    }
    if (*identifier == '\0')
    {
        m_widget.SetRightClickAction(new CNoAction(), true);
    }
    else
    {
        CSkinModelFactory& factory = m_handler.GetModelFactory();
        // The identifier may name an action that the skin defines later, so the connection is
        // queued as a link command instead of being looked up here.
        factory.AddLinkCommand(new TConnectCommand<ISkinWidget, DataModel::Objects::IConstAction>(
            factory.GetLookupDictionary(), &m_widget, &ISkinWidget::ConnectRightClickAction, identifier));
        rightClickFlag = true;
    }
    m_handler.GetHost().AddDisconnectCommand(new CClearRightClickAction(m_widget));
}

// The skin's picture, drawn once, tiled ("repeat") or stretched ("stretch",
// which wins), else its colour, else nothing. Returns the size the root
// starts from in device pixels: the picture's, none for a tiled one.
Core::C2DSize CSkinUIFactory::ApplyBackground(const Containers::IConstNamedAttributes& attributes, bool root,
                                              bool& plainImage)
{
    const CElementImage loaded = LoadElementImage(m_handler, attributes, {"background_image"});
    if (loaded.image != nullptr)
    {
        auto* graphics = new Graphics::CImageGraphics();
        graphics->SetImage(loaded.image, loaded.mouseMask);
        const bool repeat = attributes.IsTrue("repeat");
        const bool stretch = attributes.IsTrue("stretch");
        graphics->SetFillMode(stretch ? Graphics::CImageGraphics::kFillStretch
                              : repeat ? Graphics::CImageGraphics::kFillRepeat
                                       : Graphics::CImageGraphics::kFillPlain);
        // The size depends on "repeat" alone, so a picture with both attributes is stretched and
        // still gives no size. A plain picture of 400 by 300 returns that size and sets
        // plainImage, which stops the root's cell from following the content.
        const Core::C2DSize size = repeat ? Core::C2DSize() : graphics->GetImageSize();
        m_widget.SetBackgroundGraphics(graphics);
        plainImage = !repeat && !stretch;
        return size;
    }
    const char* background = attributes.GetValue("background_color");
    // Without a colour, a nested skin draws nothing and lets its holder show through; a skin of
    // its own does so just with transparent="true" and otherwise gets the default colour. A colour
    // that is given wins over "transparent".
    if ((background == nullptr || *background == '\0') && (!root || attributes.Equals("transparent", "true")))
        m_widget.SetBackgroundGraphics(new CEmptyGraphics(true));
    else
        m_widget.SetBackgroundGraphics(
            new Graphics::CColorDrawer(attributes.GetColor("background_color", Core::CColor()), true));
    return {};
}

bool CSkinUIFactory::InsertRoot(const Containers::IConstNamedAttributes& attributes,
                                const Core::C2DSize* deviceSize, bool followsContent, bool rightClickFlag)
{
    GUI::ICreatableWidget* const native = m_widget.GetCreatableWidget();
    GUI::ILightWidget* const light = m_widget.GetLightWidget();
    // The root's cell sizes the skin's own widget but leaves it where its
    // host put it. A nested skin keeps the size its holder gave it.
    const CSkinUIElementsHandler::CCellFlags root{followsContent, true, true};
    // Done before the insertion below, so that the root's cell is made from a widget that already
    // has its final starting size.
    if (light != nullptr && deviceSize != nullptr)
        light->SetSize(*deviceSize);
    if (light != nullptr && native != nullptr)
    {
        // The result is stored first so that a bad attribute does not prevent the insertion:
        // AddWidget runs in either case.
        const bool applied = m_handler.ApplyNativeWidgetAttributes(*native, attributes, rightClickFlag);
        return m_handler.AddWidget(native, light, attributes, false, root, false) && applied;
    }
    if (light != nullptr)
        return m_handler.AddLightWidget(light, attributes, rightClickFlag, false, root);
    if (native != nullptr)
    {
        const bool applied = m_handler.ApplyNativeWidgetAttributes(*native, attributes, rightClickFlag);
        return m_handler.AddSystemWidget(native, attributes, false, root, false) && applied;
    }
    // With neither a native nor a light widget there is nothing to insert, and this is not an
    // error.
    return true;
}

void CSkinUIFactory::ApplyWindowOpacity(const Containers::IConstNamedAttributes& attributes)
{
    const char* text = attributes.GetValue("window.opacity");
    if (text == nullptr || *text == '\0')
        return;
    // A percent sign makes the number a percentage: "80%" gives 0.8, as does "0.8". Without the
    // sign "80" is taken as a factor and limited to 1.
    const double value = std::strchr(text, '%') != nullptr
                             ? attributes.GetDouble("window.opacity", 100.0) * 0.01
                             : attributes.GetDouble("window.opacity", 1.0);
    // NaN is tested separately because clamp would let it through, as its comparisons with both
    // limits are false.
    m_widget.SetWindowOpacity(std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0));
}

bool CSkinUIFactory::OnSkinEnd()
{
    // The stacks are unwound before the build, so that it runs outside the scope of the SKIN
    // element.
    m_handler.PopParentFrame();
    m_handler.PopGraphicsState();
    return m_handler.BuildAfterOpen();
}
} // namespace Orvik::AppEngine
