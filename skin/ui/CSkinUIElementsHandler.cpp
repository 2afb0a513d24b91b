/*
 * Turns the elements of a skin into widgets, windows and layout cells while the parser walks it.
 * Starting an element opens a font and colour context, applies attributes, makes the cell, queues
 * an open command and pushes a parent and a sibling frame; EndCommon takes these levels off again.
 * The stacks, with the base state beneath them, tell where the next element goes. Opening is
 * deferred to command lists, and BuildAfterOpen then builds the model, runs the post-open commands
 * and turns on layout. A nested skin starts from a state given to SetState.
 */
#include "skin/ui/CSkinUIElementsHandler.h"

#include "skin/ui/CMenuBuildState.h"
#include "skin/ui/CModelDragSourceCapture.h"
#include "skin/ui/CModelDropTargetCapture.h"
#include "skin/ui/CSkinUIFactoryDragDrop.h"
#include "skin/ui/GUIActionFactories.h"

#include "skin/ui/CControlValue.h"
#include "skin/ui/CParamInfoConnectCommand.h"
#include "skin/ui/CWindowController.h"
#include "skin/ui/FontAttributes.h"
#include "skin/ui/ISkinUI.h"
#include "skin/ui/ISkinWidgetOpenList.h"
#include "skin/ui/InputEventWrappers.h"
#include "skin/ui/OpenCommands.h"
#include "skin/ui/Vocabularies.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TReturnCommand.h"
#include "gui/CCursor.h"
#include "gui/CGenericWindow.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/ILightWidget.h"
#include "gui/IResourcesManager.h"
#include "gui/IWidget.h"
#include "gui/WindowCreation.h"
#include "gui/layout/CTableLayoutCell.h"
#include "gui/layout/IGroupLayoutCell.h"
#include "skin/parser/CSkinParser.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"
#include "skin/wrappers/WidgetEntries.h"
#include "windowing/core/SysColors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace Orvik::AppEngine
{
namespace
{
// The largest side of a surface the graphics make.
constexpr double kMaxDevicePixels = 32768.0;

Core::CColor WindowTextColor()
{
    // A COLORREF holds red in its lowest byte, then green, then blue: 0x00FF8040 gives red 0x40,
    // green 0x80 and blue 0xFF.
    const wl::COLORREF color = wl::GetSysColor(wl::COLOR_WINDOWTEXT);
    return Core::CColor(static_cast<unsigned char>(color & 0xFF),
                        static_cast<unsigned char>((color >> 8) & 0xFF),
                        static_cast<unsigned char>((color >> 16) & 0xFF));
}

// The skin's input-state classes behind the published mouse and key entries.
struct CInputWrappers
{
    using MousePosition = CWidgetMousePositionWrapper;
    using MouseButtons = CWidgetMouseButtonsState;
    using MouseWheel = CWidgetMouseWheelEventsWrapper;
    using DoubleClick = CWidgetMouseDoubleClickEventWrapper;
    using KeyDown = CWidgetKeyDownEventsWrapper;
    using KeyUp = CWidgetKeyUpEventsWrapper;
};

// The pointer leads into the vector, so it holds only until the next push or pop on that stack.
// Null means the stack is empty and the caller has to fall back to the base state.
template <class T> const T* TopOrNull(const std::vector<T>& stack)
{
    return stack.empty() ? nullptr : &stack.back();
}
} // namespace

// A handler that is not given a state by SetState thus starts with the system's window text
// colour.
CSkinUIElementsHandler::CHandlerState::CHandlerState() : textColor(WindowTextColor()) {}

// The collection host may be null; the model factory then gets no enclosing model. The three calls
// in the body need the members above: ResetContext uses the menu state and the model factory, and
// RegisterElementHandlers hands the tag tables to the parser.
CSkinUIElementsHandler::CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser& parser, ISkinUI& host,
                                               GUI::IResourcesManager* resources, ISkinUI* collectionHost)
    : m_log(log), m_parser(parser), m_host(host), m_resources(resources), m_collectionHost(collectionHost),
      m_modelFactory(log, &parser, &host.GetModel(),
                     collectionHost != nullptr ? &collectionHost->GetModel() : nullptr),
      m_menuState(std::make_unique<CMenuBuildState>())
{
    GUIActions::RegisterGUIActionFactories(m_modelFactory);
    ResetContext();
    RegisterElementHandlers();
}

CSkinUIElementsHandler::~CSkinUIElementsHandler()
{
    // Destroys post-open commands that did not run while the host, the parser and the other
    // members are still there.
    ResetContext();
}

// Hands the custom rows to the parser, either for the pre-parse pass, which has start handlers
// only, or for the real parse. A row with no handler for the chosen pass is skipped before its tag
// is noted, so a later row of the same tag can still register. The parser's callbacks hold this
// handler's address and their own copy of the row's function.
void CSkinUIElementsHandler::RegisterCustomTags(bool preParse)
{
    std::vector<std::string> registered;
    for (const CSkinUITagTable::Row& row : m_customTags)
    {
        const CSkinUITagTable::Start& start = preParse ? row.preParse : row.start;
        const CSkinUITagTable::End& end = preParse ? nullptr : row.end;
        // A tag already registered keeps its first handler.
        if ((!start && !end) || std::find(registered.begin(), registered.end(), row.tag) != registered.end())
            continue;
        registered.push_back(row.tag);
        if (start)
            m_parser.RegisterStartElementHandler(row.tag.c_str(),
                                                 [this, start](Containers::INamedAttributes& attributes)
                                                 { return start(*this, attributes); });
        if (end)
            m_parser.RegisterEndElementHandler(row.tag.c_str(), [this, end] { return end(*this); });
    }
}

// Sets up the real parse: the model factory's handlers, then the built-in tag table, then the
// custom tags. GetHandlerTables folds in pending tag changes here, so changes made through
// GetTagTable afterwards wait for the next registration.
void CSkinUIElementsHandler::RegisterElementHandlers()
{
    m_modelFactory.RegisterParseHandlers();
    m_handlers.SetTable(GetHandlerTables()->GetParseHandlers());
    m_parser.SetElementHandlers(&m_handlers);
    RegisterCustomTags(false);
}

// The same steps as for the real parse, with the pre-parse handlers in place of the parse ones.
// RegisterElementHandlers has to run again before the real parse, since both passes share
// m_handlers.
void CSkinUIElementsHandler::RegisterPreParseHandlers()
{
    m_modelFactory.RegisterPreParseHandlers();
    m_handlers.SetTable(GetHandlerTables()->GetPreParseHandlers());
    m_parser.SetElementHandlers(&m_handlers);
    RegisterCustomTags(true);
}

// Copy on write: the tables are shared and constant, so the first call copies their tags and later
// calls edit that same copy. The edits take effect once GetHandlerTables turns the copy into new
// tables, which also ends the life of the reference returned here; do not keep it.
CSkinUITagTable& CSkinUIElementsHandler::GetTagTable()
{
    if (m_changedTags == nullptr)
        m_changedTags = std::make_unique<CSkinUITagTable>(m_tables->GetTags());
    return *m_changedTags;
}

// Makes new shared tables out of edited tags, if there are any, and otherwise returns the present
// ones. Others that hold the earlier tables keep them unchanged.
const std::shared_ptr<const CSkinUIHandlerTables>& CSkinUIElementsHandler::GetHandlerTables()
{
    if (m_changedTags != nullptr)
    {
        m_tables = std::make_shared<const CSkinUIHandlerTables>(std::move(*m_changedTags));
        m_changedTags.reset();
    }
    return m_tables;
}

// Ignores a null tag and one that the current tables already know, so a custom tag cannot replace
// a built-in one. The row is just recorded; the parser learns of it at the next registration. Its
// end handler is EndCommon, so the start handler must open one element context and push one parent
// frame, or the stacks drift apart.
void CSkinUIElementsHandler::AddCustomTag(const char* tag, CSkinUITagTable::Start start,
                                          CSkinUITagTable::Start preParse)
{
    if (tag == nullptr || m_tables->GetTags().Find(tag) != nullptr)
        return;
    m_customTags.push_back({tag, std::move(preParse), std::move(start),
                            [](CSkinUIElementsHandler& h) { return h.EndCommon(); }});
}

// Takes over the tags of another handler. Pending edits are dropped before registering, because
// GetHandlerTables would otherwise build tables from them and replace the ones just given.
void CSkinUIElementsHandler::SetTags(std::shared_ptr<const CSkinUIHandlerTables> tables,
                                     const std::vector<CSkinUITagTable::Row>& customTags)
{
    m_tables = std::move(tables);
    m_changedTags.reset();
    m_customTags = customTags;
    RegisterElementHandlers();
}

// Empties what a parse has gathered, along with the state of the model factory and the menus. The
// base state stays, but the sibling frame that SetState put at the bottom goes with the others, so
// SetState has to follow a reset, not precede it.
void CSkinUIElementsHandler::ResetContext()
{
    m_parentFrames.clear();
    m_siblingFrames.clear();
    m_fonts.clear();
    m_textColors.clear();
    m_escapements.clear();
    // A parse that an XML error stopped ran no end handler: what it pushed
    // must not reach the next load.
    m_openLists.clear();
    m_containers.clear();
    m_openTables.clear();
    m_topLevelCells.clear();
    m_rootContainerCells.clear();
    m_postOpenCommands.clear();
    m_scaling = 1.0;
    m_menuState->Reset();
    m_modelFactory.Reset();
}

// Makes this handler continue at a place in an enclosing skin: the base state answers while the
// stacks are empty, and the table row and the container's insertion point are moved to where the
// state recorded them.
void CSkinUIElementsHandler::SetState(const CHandlerState& state)
{
    m_baseState = state;
    // The row first: a null cell then stands at the front of that row.
    if (state.table != nullptr)
        state.table->SetCurrentRow(state.tableRow);
    if (state.rootContainer != nullptr)
        state.rootContainer->SetInsertionPoint(state.rootInsertion);
    // This entry has no parent frame to match it. It stays after the outermost element is popped
    // and collects what that element leaves behind, which GetStateForNextItem reads.
    m_siblingFrames.push_back(state.sibling);
}

void CSkinUIElementsHandler::Warn(const std::string& text)
{
    if (m_log != nullptr)
        m_log->Log(Core::IMessageLog::WarningLevel, text.c_str(), 0);
}

// Pushes one font, one text colour and one escapement, each inherited from the enclosing element
// and then changed by the attributes; PopGraphicsState removes them. With systemStyle the text
// colour starts from the system's colour instead of the inherited one.
void CSkinUIElementsHandler::OpenElementContext(const Containers::IConstNamedAttributes& attributes,
                                                bool systemStyle)
{
    // Back to 1 first, as the scaling is not inherited through this member: a missing, unreadable
    // or infinite attribute leaves the element at factor 1.
    m_scaling = 1.0;
    double scaling = 1.0;
    if (m_parser.GetNumberAttribute(attributes, "scaling", scaling) && std::isfinite(scaling))
        m_scaling = scaling;
    // Refreshed here because the scale can differ from element to element; it must follow the
    // reading of the scaling attribute, which GetPixelScale uses.
    m_parser.SetVariable("PIXEL_SCALE_FACTOR", FormatNumber(GetPixelScale()).c_str());

    m_fonts.push_back(GetCurrentFont());
    CElementFont& font = m_fonts.back();
    // The entry points at the description inside the pushed font, so changes to it land there
    // directly. The size mode is passed by value and has to be written back afterwards.
    CFontEntry entry{&font.GetDescription(), font.GetSizeMode()};
    ApplyFontAttributes(entry, attributes, GetPixelScale(), m_parser.GetCurrentElementName(), m_log);
    font.SetSizeMode(entry.sizeMode);
    Core::CColor color = systemStyle ? WindowTextColor() : GetCurrentTextColor();
    m_textColors.push_back(attributes.GetColor("text_color", color));
    const double escapement = attributes.GetDouble("font_escapement", GetCurrentEscapement());
    // An infinite or NaN angle falls back to the inherited one, so it cannot spread to the
    // elements inside.
    m_escapements.push_back(std::isfinite(escapement) ? escapement : GetCurrentEscapement());
}

double CSkinUIElementsHandler::GetPixelScale() const
{
    // A top-level cell's scaling carries the skin's scale factor.
    const Layout::IGroupLayoutCell* const container = GetCurrentContainer();
    return m_scaling * (container != nullptr ? container->GetEffectiveScaling() : m_host.GetScaleFactor());
}

// Rounds to the nearest pixel, halves away from zero: 10 at scale 1.25 is 12.5 and gives 13, and
// -10 gives -13. The clamp comes before the conversion, because converting a double beyond the
// range of int is undefined. NaN passes through the clamp and becomes 0.
int CSkinUIElementsHandler::ScaleToDevice(double skinPixels) const
{
    const double device = std::clamp(skinPixels * GetPixelScale(), -kMaxDevicePixels, kMaxDevicePixels);
    if (std::isnan(device))
        return 0;
    return static_cast<int>(device >= 0.0 ? device + 0.5 : device - 0.5);
}

// A side is changed only if its attribute is finite and does not truncate to -1, the mark for
// "keep the current size". Fractions are cut before scaling: 10.9 at scale 1.5 becomes 10 and then
// 15 pixels. Other negative values, such as -5, end as 0.
bool CSkinUIElementsHandler::ApplyWidgetSize(GUI::ILightWidget& widget,
                                             const Containers::IConstNamedAttributes& attributes)
{
    Core::C2DSize size = widget.GetSize();
    const double width = attributes.GetDoubleStrict("width", -1.0);
    const double height = attributes.GetDoubleStrict("height", -1.0);
    if (std::isfinite(width) && std::trunc(width) != -1.0)
        size.width = std::max(0, ScaleToDevice(std::trunc(width)));
    if (std::isfinite(height) && std::trunc(height) != -1.0)
        size.height = std::max(0, ScaleToDevice(std::trunc(height)));
    widget.SetSize(size);
    return true;
}

// Returns a cursor the caller owns, or null when the attribute is missing or the cursor cannot be
// had; the widget then keeps its default. An unknown system name or a file that does not load is
// reported as a warning and does not fail the element.
std::unique_ptr<GUI::CCursor>
CSkinUIElementsHandler::ParseCursor(const Containers::IConstNamedAttributes& attributes)
{
    const std::unique_ptr<char[]> path(attributes.GetPathValue("cursor", m_parser.GetCurrentDirectory()));
    if (path == nullptr)
        return nullptr;
    const std::string text(path.get());
    // Searched for anywhere in the text, not just at its start, because the value was read as a
    // path relative to the current directory. The name is whatever follows the prefix.
    const std::size_t system = text.find("system::");
    if (system != std::string::npos)
    {
        const std::string name = text.substr(system + std::strlen("system::"));
        const int kind = ParseSystemCursorName(name.c_str());
        if (kind < 0)
        {
            Warn("'" + name + "': unknown system cursor. Using default cursor instead.");
            return nullptr;
        }
        return std::unique_ptr<GUI::CCursor>(GUI::CCursor::CreateSystemCursor(kind));
    }
    GUI::CCursor* cursor = nullptr;
    // Cursor files are read only from the folders the skin may read.
    if (m_resources != nullptr && m_host.GetModel().GetAllowedFolders().MayRead(text.c_str()))
        cursor = m_resources->GetCursor(text.c_str());
    if (cursor == nullptr)
        Warn("'" + text + "': could not load cursor. Using default cursor instead.");
    return std::unique_ptr<GUI::CCursor>(cursor);
}

bool CSkinUIElementsHandler::ApplyLightWidgetAttributes(GUI::ILightWidget& widget,
                                                        const Containers::IConstNamedAttributes& attributes,
                                                        bool mouseSensitiveByDefault)
{
    // The two attributes are alternatives and "buffered" wins by being present: buffered="false"
    // with anti_flicker="true" leaves buffering unset.
    const char* buffering = attributes.GetValue("buffered") != nullptr ? "buffered" : "anti_flicker";
    if (attributes.IsTrue(buffering))
        widget.SetBuffered(true);
    if (const char* blend = attributes.GetValue("blend_mode"))
        widget.SetDrawMode(ParseBlendMode(blend));
    return ApplyWidgetBaseAttributes(widget, attributes, mouseSensitiveByDefault);
}

bool CSkinUIElementsHandler::ApplyNativeWidgetAttributes(GUI::IWidget& widget,
                                                         const Containers::IConstNamedAttributes& attributes,
                                                         bool mouseSensitiveByDefault)
{
    // Mode 1 is for "card", 0 for "none" and 2 for anything else, a missing attribute included.
    // The loop below can still force 0: either buffering attribute, if present and not true,
    // overrides even "card".
    int offscreen = attributes.Equals("offscreen_type", "card")   ? 1
                    : attributes.Equals("offscreen_type", "none") ? 0
                                                                  : 2;
    for (const char* name : {"anti_flicker", "buffered"})
    {
        if (attributes.GetValue(name) != nullptr && !attributes.IsTrue(name))
            offscreen = 0;
    }
    widget.SetBufferMode(offscreen);
    // A skin of high refresh priority makes its native widgets high unless
    // they say otherwise.
    if (attributes.GetValue("redraw_priority") != nullptr)
        widget.SetRedrawPriority(attributes.Equals("redraw_priority", "high"));
    else if (m_host.GetRefreshPriority() > 1)
        widget.SetRedrawPriority(true);
    return ApplyWidgetBaseAttributes(widget, attributes, mouseSensitiveByDefault);
}

bool CSkinUIElementsHandler::ApplyWidgetBaseAttributes(GUI::IWidgetBase& widget,
                                                       const Containers::IConstNamedAttributes& attributes,
                                                       bool mouseSensitiveByDefault)
{
    if (const std::unique_ptr<GUI::CCursor> cursor = ParseCursor(attributes))
        widget.SetCursor(cursor.get());
    if (attributes.IsFalse("visible"))
        widget.SetVisible(false);
    // Touched only when the attribute is present, so a widget class keeps its own default
    // otherwise. Once present, any value that is not false turns it on; the same goes for
    // accept_focus below.
    if (attributes.GetValue("auto_focus") != nullptr)
        widget.SetAutoFocus(!attributes.IsFalse("auto_focus"));
    if (attributes.GetValue("accept_focus") != nullptr)
        widget.SetAcceptFocus(!attributes.IsFalse("accept_focus"));
    // Drops are found by the mouse like drags: a drop target needs the mouse
    // as much as a drag source does.
    const bool sensitiveByDefault = mouseSensitiveByDefault ||
                                    attributes.GetValue("drag_source_ids") != nullptr ||
                                    attributes.GetValue("drop_target_ids") != nullptr;
    // The default decides which explicit value counts: a widget sensitive by default loses the
    // mouse only through an explicit false, another gains it only through an explicit true. An
    // unclear value therefore leaves the default.
    widget.SetMouseSensitive(sensitiveByDefault ? !attributes.IsFalse("mouse_sensitive")
                                                : attributes.IsTrue("mouse_sensitive"));
    const char* opacity = attributes.GetValue("opacity");
    if (opacity != nullptr && *opacity != '\0')
    {
        // A percent sign anywhere selects the percent reading: "50%" gives 50 * 0.01 = 0.5, while
        // a plain "50" is taken as a factor and clamped to 1. NaN counts as opaque and is tested
        // apart, as a clamp would let it through.
        const double value = std::strchr(opacity, '%') != nullptr
                                 ? static_cast<double>(attributes.GetFloat("opacity", 100.0F) * 0.01F)
                                 : attributes.GetDouble("opacity", 1.0);
        widget.SetOpacity(static_cast<float>(std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0)));
    }
    // Made before publishing, because the source and target it returns are handed to
    // PublishWidgetEntries together with the widget.
    const CWidgetDragDrop dragDrop = CreateWidgetDragDrop(*this, widget, attributes);
    const CElementContext context(m_host.GetModel(), m_modelFactory.GetReferencedIds(), m_modelFactory,
                                  attributes, GetPixelScale());
    return PublishWidgetEntries<CInputWrappers>(context, widget, dragDrop.source, dragDrop.target);
}

// Names the attribute that holds a control's id. For "action_id" the shorter "action" with the
// same prefix takes precedence if the element has it: with prefix "drop_", a present "drop_action"
// is chosen over "drop_action_id". Other id attributes just get the prefix.
std::string CSkinUIElementsHandler::ControlAttributeName(const char* idAttribute,
                                                         const Containers::IConstNamedAttributes& attributes,
                                                         const char* prefix)
{
    const std::string start = prefix != nullptr ? prefix : "";
    if (std::strcmp(idAttribute, "action_id") == 0 &&
        attributes.GetValue((start + "action").c_str()) != nullptr)
        return start + "action";
    return start + idAttribute;
}

// Connects in two halves: the link command looks up the parameter once the model is linked, and
// the host's disconnect command undoes the connection. Both are given the address of the config,
// which therefore has to live until the host has disconnected.
void CSkinUIElementsHandler::ConnectParamInfo(DataModel::Controls::CParamViewerConfig& config,
                                              const Containers::IConstNamedAttributes& attributes,
                                              const char* prefix)
{
    const std::string name = std::string(prefix != nullptr ? prefix : "") + "param_info_id";
    m_modelFactory.AddLinkCommand(new CParamInfoConnectCommand(m_modelFactory.GetLookupDictionary(), &config,
                                                               attributes.GetValue(name.c_str())));
    m_host.AddDisconnectCommand(new Core::TCommand<Core::IDisconnect>(
        &static_cast<Core::IDisconnect&>(config), &Core::IDisconnect::Disconnect));
}

// Without an id, or when the value's full name is not exposed, there is nothing to publish, and
// that counts as success. Otherwise the new value object is handed to the model to own before its
// entries are published.
bool CSkinUIElementsHandler::ExposeControlValue(DataModel::Controls::IParamControl& control,
                                                const Containers::IConstNamedAttributes& attributes,
                                                const char* prefix)
{
    const CElementContext context(m_host.GetModel(), m_modelFactory.GetReferencedIds(), m_modelFactory,
                                  attributes, GetPixelScale());
    const std::string property = std::string(prefix != nullptr ? prefix : "") + "value";
    if (!context.HasId() || !context.IsExposed(context.FullName(property)))
        return true;
    auto* value = new CControlValue(control);
    AddOwnedObject(m_host.GetModel(), value);
    return PublishControlValue(context, *value, prefix != nullptr ? prefix : "");
}

// Places a light widget in one of two ways. Directly under a light parent it becomes a child
// there; without such a parent, outside light mode, or when the attributes ask for a native
// widget, it is wrapped in an adapter that is placed as a native widget. Both ways push one parent
// frame with the widget as light parent. A null widget returns false and pushes nothing.
bool CSkinUIElementsHandler::AddLightWidget(GUI::ILightWidget* widget,
                                            const Containers::IConstNamedAttributes& attributes,
                                            bool mouseSensitiveByDefault, bool adopt, const CCellFlags& flags)
{
    if (widget == nullptr)
        return false;
    GUI::ILightWidget* const parent = GetCurrentLightParent();
    const bool opengl = attributes.IsTrue("opengl");
    // An OpenGL request needs a native host only if the skin's base parent is not OpenGL already;
    // system_widget asks for one in either case.
    const bool native = (opengl && !m_baseState.parent.opengl) || attributes.IsTrue("system_widget");
    if (parent != nullptr && m_baseState.lightMode && !native)
    {
        // Both steps run before their results are combined, so a failed attribute still leaves a
        // cell and a frame for the end handler to take off.
        const bool applied = ApplyLightWidgetAttributes(*widget, attributes, mouseSensitiveByDefault);
        const bool cell = CreateLightWidgetLayoutCell(*widget, attributes, flags) != nullptr;
        // A skin data owns the widget (this skin's when adopted, the
        // enclosing one's for a sub-skin); the parent only shows it.
        parent->AddChild(widget, 0, GetCurrentSiblingFrame().previousLightWidget);
        if (adopt)
            m_host.AddLightWidget(widget);
        CParentFrame frame{GetCurrentNativeParent(), GetCurrentNativeWidget(), widget, IsOpenGL(), true};
        PushParentFrame(frame);
        return applied && cell;
    }
    // An OpenGL adapter comes with the graphics' OpenGL views; until then an
    // OpenGL widget is hosted like any other native one. The adapter owns an
    // adopted widget; another one stays its owner's.
    auto* adapter = new GUI::CLightWidgetAdapter(widget, adopt);
    m_host.AddNativeWidget(adapter);
    const bool result = ApplyNativeWidgetAttributes(*adapter, attributes, true);
    // AddWidget stands first in the condition on purpose: the other way round, a failed attribute
    // would skip it, and with it the cell and the frame that the end handler pops.
    return AddWidget(adapter, widget, attributes, true, flags) && result;
}

// The cell and the open command belong to the enclosing element, so both are made before the frame
// is pushed; afterwards the widget would be found as its own parent. Unlike AddSystemWidget, this
// does not register the widget with the host, which AddLightWidget has done beforehand.
bool CSkinUIElementsHandler::AddWidget(GUI::IWidget* nativeWidget, GUI::ILightWidget* lightWidget,
                                       const Containers::IConstNamedAttributes& attributes, bool queueOpen,
                                       const CCellFlags& flags, bool placeWidget)
{
    const bool cell = CreateWidgetLayoutCell(*nativeWidget, attributes, flags, placeWidget) != nullptr;
    if (queueOpen && !nativeWidget->IsCreated())
        QueueOpenWidget(nativeWidget);
    CParentFrame frame{GetCurrentNativeParent(), nativeWidget, lightWidget,
                       attributes.IsTrue("opengl") || m_baseState.parent.opengl, true};
    PushParentFrame(frame);
    return cell;
}

// Registers the widget with the host only when it is queued for opening; one that is already
// created, or not to be queued, is left to its owner. The frame has no light parent, so light
// widgets inside it go through an adapter.
bool CSkinUIElementsHandler::AddSystemWidget(GUI::IWidget* nativeWidget,
                                             const Containers::IConstNamedAttributes& attributes,
                                             bool queueOpen, const CCellFlags& flags, bool placeWidget)
{
    const bool cell = CreateWidgetLayoutCell(*nativeWidget, attributes, flags, placeWidget) != nullptr;
    if (queueOpen && !nativeWidget->IsCreated())
    {
        QueueOpenWidget(nativeWidget);
        m_host.AddNativeWidget(nativeWidget);
    }
    PushParentFrame({GetCurrentNativeParent(), nativeWidget, nullptr, false, true});
    return cell;
}

bool CSkinUIElementsHandler::AddSystemWidget(GUI::IWidget* nativeWidget, bool queueOpen)
{
    return AddSystemWidget(nativeWidget, Containers::CNamedAttributes(), queueOpen);
}

// The new sibling frame starts as a copy of the current one. Entering a light widget clears the
// previous light sibling but keeps the native one, because native widgets inside it still share
// the same native parent. Entering another native widget clears both. The comparison needs the old
// top, so the pushes come last.
void CSkinUIElementsHandler::PushParentFrame(const CParentFrame& frame)
{
    CSiblingFrame sibling = GetCurrentSiblingFrame();
    if (frame.lightParent != nullptr)
        sibling.previousLightWidget = nullptr;
    if (frame.nativeWidget != GetCurrentNativeWidget())
    {
        sibling.previousNativeWidget = nullptr;
        sibling.previousLightWidget = nullptr;
    }
    m_parentFrames.push_back(frame);
    m_siblingFrames.push_back(sibling);
}

// Queues the opening under the nearest parent there is: the light parent, else the native widget,
// else the window. The previous native sibling goes along to keep the order of the elements. A
// template item is not opened, so nothing is queued for it.
void CSkinUIElementsHandler::QueueOpenWidget(GUI::IWidget* widget)
{
    ISkinWidgetOpenList* const list = GetCurrentOpenList();
    if (m_modelFactory.IsTemplateItemBuild() || list == nullptr)
        return;
    GUI::IWidget* const previous = GetCurrentSiblingFrame().previousNativeWidget;
    if (GUI::ILightWidget* parent = GetCurrentLightParent())
        list->AddCommand(new TOpenWidgetCommand<GUI::ILightWidget>(widget, parent, previous));
    else if (GUI::IWidget* parentWidget = GetCurrentNativeWidget())
        list->AddCommand(new TOpenWidgetCommand<GUI::IWidget>(widget, parentWidget, previous));
    else if (GUI::IWindow* window = GetCurrentNativeParent())
        list->AddCommand(new TOpenWidgetCommand<GUI::IWindow>(widget, window, previous));
}

bool CSkinUIElementsHandler::AddWindow(GUI::ICreatableWindow* window)
{
    if (window == nullptr)
        return false;
    if (!window->IsCreated())
    {
        QueueOpenWindow(window);
        m_host.AddWindow(window);
    }
    // The content goes into the window, with no sibling before it.
    m_parentFrames.push_back({window, nullptr, nullptr, false});
    m_siblingFrames.emplace_back();
    return true;
}

// Pushes a layout container and, outside a template build, the controller's open list; the frame
// records both so that PopParentFrame removes them.
bool CSkinUIElementsHandler::AddWindow(GUI::CGenericWindow* window,
                                       const Containers::IConstNamedAttributes& attributes)
{
    if (window == nullptr)
        return false;
    // Taken before the attributes are applied, since that is where the list is pushed. Comparing
    // sizes later tells whether the frame has a list to pop; in a template build it has none.
    const std::size_t lists = m_openLists.size();
    const bool applied = ApplyWindowAttributes(*window, attributes);
    PushLayoutContainer(nullptr, attributes);
    if (!window->IsCreated())
    {
        // The controller's list is on top by now, so the window's own open command goes there and
        // not into the enclosing list.
        QueueOpenWindow(window);
        m_host.AddWindow(window);
    }
    m_parentFrames.push_back({window, nullptr, nullptr, false, true, m_openLists.size() > lists});
    m_siblingFrames.emplace_back();
    return applied;
}

bool CSkinUIElementsHandler::ApplyWindowAttributes(GUI::CGenericWindow& window,
                                                   const Containers::IConstNamedAttributes& attributes)
{
    auto* controller = new CWindowController(&window);
    m_host.GetModel().AddConnection(controller, 1);
    if (attributes.GetValue("visible") != nullptr)
        controller->SetVisible(!attributes.IsFalse("visible"));
    if (attributes.GetValue("modal") != nullptr)
    {
        const bool modal = attributes.IsTrue("modal");
        // A modal window waits for its first show from the model.
        if (modal)
            controller->SetVisible(false);
        controller->SetModal(modal);
    }
    m_modelFactory.SetupEnabledAttribute(window, attributes, nullptr);
    const char* opacity = attributes.GetValue("opacity");
    if (opacity != nullptr && *opacity != '\0')
    {
        const double value = std::strchr(opacity, '%') != nullptr
                                 ? attributes.GetDouble("opacity", 100.0) * 0.01
                                 : attributes.GetDouble("opacity", 1.0);
        window.SetOpacity(static_cast<float>(std::isnan(value) ? 1.0 : std::clamp(value, 0.0, 1.0)));
    }
    window.SetTitle(attributes.GetValue("title"));
    if (ISkinWidgetOpenList* list = GetCurrentOpenList();
        list != nullptr && !m_modelFactory.IsTemplateItemBuild())
        list->AddCommand(
            new Core::TReturnCommand<CWindowController, bool>(controller, &CWindowController::OnSkinOpened));
    controller->SetHPosition(attributes.GetDouble("h_position", CWindowController::kNotSet));
    controller->SetVPosition(attributes.GetDouble("v_position", CWindowController::kNotSet));
    controller->SetResetPositionOnClose(attributes.IsTrue("reset_position_on_close"));
    if (!m_modelFactory.IsTemplateItemBuild())
        PushOpenList(&controller->GetOpenList());
    return PublishWindowEntries(MakeElementContext(attributes), window, *controller);
}

void CSkinUIElementsHandler::QueueOpenWindow(GUI::ICreatableWindow* window)
{
    ISkinWidgetOpenList* const list = GetCurrentOpenList();
    if (m_modelFactory.IsTemplateItemBuild() || list == nullptr)
        return;
    if (GUI::ILightWidget* parent = GetCurrentLightParent())
        list->AddCommand(new TOpenWindowCommand<GUI::ILightWidget>(window, parent));
    else if (GUI::IWidget* parentWidget = GetCurrentNativeWidget())
        list->AddCommand(new TOpenWindowCommand<GUI::IWidget>(window, parentWidget));
    else if (GUI::IWindow* parentWindow = GetCurrentNativeParent())
        list->AddCommand(new TOpenWindowCommand<GUI::IWindow>(window, parentWindow));
}

// Builds the flags from the table below. A style that is on by default goes away only through an
// explicit false; one that is off by default needs an explicit true. With no attributes the window
// has close, minimize and maximize boxes, a system menu and a title bar, and is neither
// borderless, floating nor resizable.
bool CSkinUIElementsHandler::ApplyWindowStyle(GUI::CGenericWindow& window,
                                              const Containers::IConstNamedAttributes& attributes)
{
    namespace Flags = GUI::GenericWindowFlags;
    struct Style
    {
        const char* attribute;
        bool byDefault;
        unsigned flag;
    };
    static constexpr Style kStyles[] = {
        {"enable_close", true, Flags::kCloseBox},       {"enable_minimize", true, Flags::kMinimizeBox},
        {"enable_maximize", true, Flags::kMaximizeBox}, {"borderless", false, Flags::kBorderless},
        {"enable_sys_menu", true, Flags::kSystemMenu},  {"enable_titlebar", true, Flags::kTitleBar},
        {"floating", false, Flags::kFloating},          {"enable_resize", false, Flags::kResizable},
    };
    unsigned flags = 0;
    for (const Style& style : kStyles)
    {
        const bool on =
            style.byDefault ? !attributes.IsFalse(style.attribute) : attributes.IsTrue(style.attribute);
        if (on)
            flags |= style.flag;
    }
    window.SetFlags(flags);
    return true;
}

// Derives the attributes of the widget that fills a window from those of the window itself. A
// window "main" gets the content "main.content", so the two ids do not clash. What the window
// handles itself, such as opacity and position, is removed, or it would apply twice.
void CSkinUIElementsHandler::MakeWindowContentAttributes(Containers::CNamedAttributes& target,
                                                         const Containers::IConstNamedAttributes& window)
{
    target = window;
    const char* id = window.GetValue("id");
    if (id != nullptr && *id != '\0')
        target.SetAttribute("id", (std::string(id) + ".content").c_str());
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        target.RemoveAttribute(name);
    target.SetAttribute("mouse_sensitive", "true");
}

void CSkinUIElementsHandler::PushOpenList(ISkinWidgetOpenList* list)
{
    m_openLists.push_back(list);
}

void CSkinUIElementsHandler::PopOpenList()
{
    if (!m_openLists.empty())
        m_openLists.pop_back();
}

// The innermost pushed list wins, then the enclosing skin's list from the base state, then the
// host's own.
ISkinWidgetOpenList* CSkinUIElementsHandler::GetCurrentOpenList()
{
    if (!m_openLists.empty())
        return m_openLists.back();
    return m_baseState.openList != nullptr ? m_baseState.openList : &m_host.GetWidgetOpenList();
}

// Takes ownership of the command; null is ignored. BuildAfterOpen runs the commands in the order
// they were added, and ResetContext drops any that are left.
void CSkinUIElementsHandler::AddPostOpenCommand(PostOpenCommand* command)
{
    if (command != nullptr)
        m_postOpenCommands.emplace_back(command);
}

// Leaves an element and records it as the previous sibling for the next one at the enclosing
// level.
void CSkinUIElementsHandler::PopParentFrame()
{
    if (m_parentFrames.empty() || m_siblingFrames.empty())
        return;
    // Copies, not references: the entries are needed after they have left the vectors.
    const CParentFrame popped = m_parentFrames.back();
    const CSiblingFrame poppedSibling = m_siblingFrames.back();
    m_parentFrames.pop_back();
    m_siblingFrames.pop_back();
    if (popped.layoutCell)
        PopLayoutContainer();
    if (popped.openList)
        PopOpenList();
    if (m_siblingFrames.empty())
        return;
    // At the outermost level the base state stands in for the enclosing frame.
    const CParentFrame& next = m_parentFrames.empty() ? m_baseState.parent : m_parentFrames.back();
    CSiblingFrame& sibling = m_siblingFrames.back();
    if (popped.nativeWidget != nullptr)
    {
        // A widget with a native widget of its own becomes the previous native sibling. A light
        // widget shares its parent's, so the last native widget met inside it is handed up
        // instead; otherwise the next native widget would be ordered as if that one did not exist.
        if (popped.nativeWidget != next.nativeWidget)
            sibling.previousNativeWidget = popped.nativeWidget;
        else if (poppedSibling.previousNativeWidget != nullptr)
            sibling.previousNativeWidget = poppedSibling.previousNativeWidget;
        if (popped.lightParent != nullptr && popped.lightParent != next.lightParent)
            sibling.previousLightWidget = popped.lightParent;
    }
    if (popped.nativeParent != nullptr)
    {
        if (popped.nativeParent != next.nativeParent)
            sibling.previousNativeParent = popped.nativeParent;
        else if (poppedSibling.previousNativeParent != nullptr)
            sibling.previousNativeParent = poppedSibling.previousNativeParent;
    }
}

void CSkinUIElementsHandler::PopGraphicsState()
{
    if (!m_fonts.empty())
        m_fonts.pop_back();
    if (!m_textColors.empty())
        m_textColors.pop_back();
    if (!m_escapements.empty())
        m_escapements.pop_back();
}

bool CSkinUIElementsHandler::EndCommon()
{
    PopParentFrame();
    PopGraphicsState();
    return true;
}

// Begins the skin itself. The host's list goes on top of any enclosing one, so the skin's widgets
// gather in their own list. A template build pushes no list, and BuildAfterOpen likewise pops
// none.
bool CSkinUIElementsHandler::OpenSkinLevel(const Containers::IConstNamedAttributes& attributes,
                                           bool prototype)
{
    const bool result = m_modelFactory.OnModelStart(attributes, prototype);
    ISkinWidgetOpenList& list = m_host.GetWidgetOpenList();
    list.SetEnabled(false);
    if (!prototype)
        PushOpenList(&list);
    return result;
}

// A window element stands for two levels, the window and its content, so its start must have
// opened two element contexts and two parent frames.
bool CSkinUIElementsHandler::EndWindow()
{
    EndCommon();
    return EndCommon();
}

// Finishes the skin once its elements are read: the model is built first, then the post-open
// commands run, then layout is switched on. A template item gets no layout and no link to the
// enclosing open list.
bool CSkinUIElementsHandler::BuildAfterOpen()
{
    bool result = m_modelFactory.BuildModel();
    const bool prototype = m_modelFactory.IsTemplateItemBuild();
    if (m_log != nullptr)
        m_log->Log(Core::IMessageLog::InfoLevel, "Executing Post Open Commands", 0);
    std::vector<std::unique_ptr<PostOpenCommand>> commands;
    // Swapped out so that a command which adds another one does not change the vector being
    // walked. Execute stands before the result in the condition, so a failure does not keep the
    // later commands from running.
    commands.swap(m_postOpenCommands);
    for (const std::unique_ptr<PostOpenCommand>& command : commands)
        result = command->Execute() && result;
    if (!prototype)
    {
        // The cells lay out now that they are complete, and from then on
        // whenever something changes; a root container that batches its
        // changes lays out once at the batch's end.
        for (Layout::ILayoutCell* cell : m_rootContainerCells)
            cell->SetAutoLayout(true, true);
        for (Layout::ILayoutCell* cell : m_topLevelCells)
            cell->SetAutoLayout(true, true);
        PopOpenList();
    }
    if (m_log != nullptr)
        m_log->Log(Core::IMessageLog::InfoLevel, "Building widgets...", 0);
    // Links the skin's list to the enclosing skin's, after its own list has been popped.
    if (!prototype)
        m_host.SetParentOpenList(m_baseState.openList);
    return result;
}

// Call it after an item is built: the base state is kept, and the sibling, insertion point and
// table row are moved on to where that item ended, so the next one follows it.
CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetStateForNextItem() const
{
    CHandlerState state = m_baseState;
    state.sibling = GetCurrentSiblingFrame();
    if (state.rootContainer != nullptr)
        state.rootInsertion = state.rootContainer->GetInsertionPoint();
    state.table = GetDefaultTable();
    if (state.table != nullptr)
        state.tableRow = state.table->GetCurrentRow();
    return state;
}

// Describes the place of the element being handled, for a skin to be built inside it. A template
// build passes no open list. An open table wins over the default one, and its current row is
// stored with it.
CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetCurrentState()
{
    CHandlerState state;
    state.parent = {GetCurrentNativeParent(), GetCurrentNativeWidget(), GetCurrentLightParent(), IsOpenGL()};
    state.sibling = GetCurrentSiblingFrame();
    state.openList = m_modelFactory.IsTemplateItemBuild() ? nullptr : GetCurrentOpenList();
    state.font = GetCurrentFont();
    state.textColor = GetCurrentTextColor();
    state.lightMode = m_baseState.lightMode;
    // A skin built here puts its outermost cells where this element stands.
    state.rootContainer = GetCurrentContainer();
    if (state.rootContainer != nullptr)
        state.rootInsertion = state.rootContainer->GetInsertionPoint();
    state.table = GetCurrentTable() != nullptr ? GetCurrentTable() : GetDefaultTable();
    if (state.table != nullptr)
        state.tableRow = state.table->GetCurrentRow();
    return state;
}

GUI::IWindow* CSkinUIElementsHandler::GetCurrentNativeParent() const
{
    const CParentFrame* top = TopOrNull(m_parentFrames);
    // A frame on the stack decides even if its pointer is null; the base state answers only when
    // there is no frame. The getters below for the native widget and the light parent follow the
    // same rule, which is how a system widget hides an outer light parent.
    return top != nullptr ? top->nativeParent : m_baseState.parent.nativeParent;
}

GUI::IWidget* CSkinUIElementsHandler::GetCurrentNativeWidget() const
{
    const CParentFrame* top = TopOrNull(m_parentFrames);
    return top != nullptr ? top->nativeWidget : m_baseState.parent.nativeWidget;
}

GUI::ILightWidget* CSkinUIElementsHandler::GetCurrentLightParent() const
{
    const CParentFrame* top = TopOrNull(m_parentFrames);
    return top != nullptr ? top->lightParent : m_baseState.parent.lightParent;
}

bool CSkinUIElementsHandler::IsOpenGL() const
{
    const CParentFrame* top = TopOrNull(m_parentFrames);
    return top != nullptr ? top->opengl : m_baseState.parent.opengl;
}

// Returns a reference that can be written through: changing it alters the enclosing element's
// font, or the base font when no element is open. OpenElementContext therefore pushes a copy and
// edits that.
CElementFont& CSkinUIElementsHandler::GetCurrentFont()
{
    return m_fonts.empty() ? m_baseState.font : m_fonts.back();
}

Core::CColor CSkinUIElementsHandler::GetCurrentTextColor() const
{
    return m_textColors.empty() ? m_baseState.textColor : m_textColors.back();
}

double CSkinUIElementsHandler::GetCurrentEscapement() const
{
    return m_escapements.empty() ? m_baseState.escapement : m_escapements.back();
}

// The reference leads into the stack or the base state; copy it before pushing or popping, as
// PushParentFrame does.
const CSkinUIElementsHandler::CSiblingFrame& CSkinUIElementsHandler::GetCurrentSiblingFrame() const
{
    return m_siblingFrames.empty() ? m_baseState.sibling : m_siblingFrames.back();
}
} // namespace Orvik::AppEngine
