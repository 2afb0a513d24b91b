#pragma once

#include "skin/ui/CElementFont.h"
#include "skin/ui/CSkinImageSet.h"
#include "skin/ui/CSkinUIHandlerTables.h"
#include "skin/ui/CSkinUITagTable.h"

#include "skin/ui/ISkinUI.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CColor.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TIConnect.h"
#include "foundation/core/TIReturnCommand.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/model/TConnectCommand.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Core
{
class IMessageBox;
}

namespace Orvik::Containers
{
class CNamedAttributes;
class IConstNamedAttributes;
class INamedAttributes;
} // namespace Orvik::Containers

namespace Orvik::DataModel::Controls
{
class CParamViewerConfig;
class IParamControl;
} // namespace Orvik::DataModel::Controls

namespace Orvik::GUI
{
class CCursor;
class CGenericWindow;
class CLightWidgetLayoutCell;
class CWidgetLayoutCell;
class ICreatableWindow;
class ILightWidget;
class IResourcesManager;
class IWidget;
class IWidgetBase;
class IWindow;
} // namespace Orvik::GUI

namespace Orvik::Layout
{
class CGroupLayoutCell;
class CTableLayoutCell;
class IGroupLayoutCell;
class ILayoutCell;
class ILayoutOptions;
class ITableLayoutRow;
} // namespace Orvik::Layout

namespace Orvik::AppEngine
{
class CElementContext;
class CMenuBuildState;
class CSkinParser;
class ISkinUI;
class ISkinWidgetOpenList;

// How a widget's layout cell takes its size. autoSize: an absent "width"
// or "height" makes that dimension follow the cell's content; baseWidth
// and baseHeight: the widget's current size in skin pixels becomes the
// cell's base size.
struct CWidgetCellFlags
{
    bool autoSize = false;
    bool baseWidth = true;
    bool baseHeight = true;
};

// The UI element handlers of one load and the construction context they
// share: stacks that tell each handler where its widget goes, each falling
// back to a base state when empty. It embeds the model factory that handles
// the model elements of the skin.
class CSkinUIElementsHandler
{
public:
    // Where widgets are created: the native parent window, the native widget
    // and the light widget that take the children.
    struct CParentFrame
    {
        GUI::IWindow* nativeParent = nullptr;
        GUI::IWidget* nativeWidget = nullptr;
        GUI::ILightWidget* lightParent = nullptr;
        bool opengl = false;
        // The frame's widget pushed its layout cell: its pop pops the cell.
        bool layoutCell = false;
        // The frame's window pushed its open list: its pop pops the list.
        bool openList = false;
    };
    // After which widgets the next sibling goes.
    struct CSiblingFrame
    {
        GUI::IWindow* previousNativeParent = nullptr;
        GUI::IWidget* previousNativeWidget = nullptr;
        GUI::ILightWidget* previousLightWidget = nullptr;
    };
    // The defaults that every stack falls back to.
    struct CHandlerState
    {
        CHandlerState();

        CParentFrame parent;
        CSiblingFrame sibling;
        // Null: the host's own open list.
        ISkinWidgetOpenList* openList = nullptr;
        CElementFont font;
        Core::CColor textColor;
        double escapement = 0.0;
        bool lightMode = true;
        // Takes the cells of the outermost layout elements (null: none; they
        // are then the skin's own top-level cells).
        Layout::IGroupLayoutCell* rootContainer = nullptr;
        // The root container's cell after which they go (null: first).
        Layout::ILayoutCell* rootInsertion = nullptr;
        // The table that takes the rows of TABLE_ROW elements outside a TABLE
        // of their own, and its row after which they go (null: first).
        Layout::CTableLayoutCell* table = nullptr;
        Layout::ITableLayoutRow* tableRow = nullptr;
    };

    using CCellFlags = CWidgetCellFlags;

    using PostOpenCommand = Core::TIReturnCommand<bool>;

    // The collection host is the skin that a nested build goes into (null
    // for a skin of its own).
    CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser& parser, ISkinUI& host,
                           GUI::IResourcesManager* resources, ISkinUI* collectionHost);
    CSkinUIElementsHandler(const CSkinUIElementsHandler&) = delete;
    CSkinUIElementsHandler& operator=(const CSkinUIElementsHandler&) = delete;
    ~CSkinUIElementsHandler();

    // The model tags, the UI tags, whose handlers win over the model's, and
    // the custom tags, which win over both; among the custom tags the first
    // of a name wins.
    void RegisterElementHandlers();
    void RegisterPreParseHandlers();
    // Adds a tag of the application's own after the table's; its end is the
    // common one. A tag of the table keeps the table's handlers.
    void AddCustomTag(const char* tag, CSkinUITagTable::Start start, CSkinUITagTable::Start preParse);
    // A table of this handler's own, for a test that changes the handlers of
    // some tags; the change takes effect at the next registration.
    CSkinUITagTable& GetTagTable();
    // The tables this handler registers (the built-in ones unless the tag
    // table was changed).
    const std::shared_ptr<const CSkinUIHandlerTables>& GetHandlerTables();
    const std::vector<CSkinUITagTable::Row>& GetCustomTags() const { return m_customTags; }
    // Another handler's tags, the application's own included, registered
    // anew: a collection item knows every tag of its skin.
    void SetTags(std::shared_ptr<const CSkinUIHandlerTables> tables,
                 const std::vector<CSkinUITagTable::Row>& customTags);

    // Empties every stack, the post-open commands and the model factory's
    // build state, and forgets the current popup menu.
    void ResetContext();
    void SetState(const CHandlerState& state);
    const CHandlerState& GetBaseState() const { return m_baseState; }
    void SetRootVisible(int visible) { m_rootVisible = visible; }

    // The element prolog: scaling with the "PIXEL_SCALE_FACTOR" variable,
    // font, text colour and escapement, each inherited unless the element
    // sets its own.
    void OpenElementContext(const Containers::IConstNamedAttributes& attributes, bool systemStyle);
    double GetPixelScale() const;
    // Skin pixels to device pixels, half away from zero, bounded to the
    // largest surface the graphics make.
    int ScaleToDevice(double skinPixels) const;
    bool ApplyWidgetSize(GUI::ILightWidget& widget, const Containers::IConstNamedAttributes& attributes);
    bool ApplyLightWidgetAttributes(GUI::ILightWidget& widget,
                                    const Containers::IConstNamedAttributes& attributes,
                                    bool mouseSensitiveByDefault);
    bool ApplyNativeWidgetAttributes(GUI::IWidget& widget,
                                     const Containers::IConstNamedAttributes& attributes,
                                     bool mouseSensitiveByDefault);
    bool ApplyWidgetBaseAttributes(GUI::IWidgetBase& widget,
                                   const Containers::IConstNamedAttributes& attributes,
                                   bool mouseSensitiveByDefault);
    // The "cursor" attribute's cursor, owned by the caller; null keeps the
    // widget's own.
    std::unique_ptr<GUI::CCursor> ParseCursor(const Containers::IConstNamedAttributes& attributes);

    // Binds the control to the model object named by the id attribute (after
    // the prefix) when the skin is linked; "action_id" gives way to "action".
    // The skin's disconnection unbinds it again.
    template <class K, class T>
    void ConnectControl(const char* idAttribute, T& control,
                        const Containers::IConstNamedAttributes& attributes, const char* prefix)
    {
        const std::string name = ControlAttributeName(idAttribute, attributes, prefix);
        auto& connect = static_cast<Core::TIConnect<K>&>(control);
        m_modelFactory.AddLinkCommand(new TConnectCommand<Core::TIConnect<K>, K>(
            m_modelFactory.GetLookupDictionary(), &connect, &Core::TIConnect<K>::Connect,
            attributes.GetValue(name.c_str())));
        m_host.AddDisconnectCommand(new Core::TCommand<Core::IDisconnect>(
            &static_cast<Core::IDisconnect&>(control), &Core::IDisconnect::Disconnect));
    }
    // The same for the description of the parameter named by "param_info_id".
    void ConnectParamInfo(DataModel::Controls::CParamViewerConfig& config,
                          const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // Publishes the control's value as "<id>.<prefix>value" when the skin
    // refers to it.
    bool ExposeControlValue(DataModel::Controls::IParamControl& control,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix);

    // Insertion of a new widget into the tree, with its deferred opening.
    // Each widget gets a layout cell in the current container, which holds
    // the cells of the elements nested in the widget's element; the common
    // end pops it with the widget's parent frame. placeWidget cleared: the
    // layout only sizes the native widget.
    bool AddLightWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                        bool mouseSensitiveByDefault, bool adopt, const CCellFlags& flags = {});
    bool AddWidget(GUI::IWidget* nativeWidget, GUI::ILightWidget* lightWidget,
                   const Containers::IConstNamedAttributes& attributes, bool queueOpen,
                   const CCellFlags& flags = {}, bool placeWidget = true);
    bool AddSystemWidget(GUI::IWidget* nativeWidget, const Containers::IConstNamedAttributes& attributes,
                         bool queueOpen, const CCellFlags& flags = {}, bool placeWidget = true);
    // A system widget without layout attributes of its own.
    bool AddSystemWidget(GUI::IWidget* nativeWidget, bool queueOpen);
    void QueueOpenWidget(GUI::IWidget* widget);
    // A new window of the skin: the skin takes it and opens it with the
    // skin; its content starts a parent frame of its own.
    bool AddWindow(GUI::ICreatableWindow* window);
    // The same for a window of the skin with its attributes: its controller,
    // whose open list takes what the window holds, and no layout container
    // for its content, whose cells are the skin's top-level cells.
    bool AddWindow(GUI::CGenericWindow* window, const Containers::IConstNamedAttributes& attributes);
    // The window's controller, visibility, modality, state, opacity, title
    // and position, and its published entries.
    bool ApplyWindowAttributes(GUI::CGenericWindow& window,
                               const Containers::IConstNamedAttributes& attributes);
    void QueueOpenWindow(GUI::ICreatableWindow* window);
    // The window's style flags from "enable_close", "borderless" and the
    // like; always true.
    static bool ApplyWindowStyle(GUI::CGenericWindow& window,
                                 const Containers::IConstNamedAttributes& attributes);
    // The window element's attributes as its content widget takes them: the
    // id followed by ".content", without what belongs to the window, and
    // mouse-sensitive.
    static void MakeWindowContentAttributes(Containers::CNamedAttributes& target,
                                            const Containers::IConstNamedAttributes& window);

    // Layout: COLUMN, ROW, LAYER_STACK and CELL with their orientation.
    bool CreateGroupLayout(const Containers::IConstNamedAttributes& attributes, int orientation);
    bool ApplyGroupLayoutAttributes(Layout::CGroupLayoutCell& cell,
                                    const Containers::IConstNamedAttributes& attributes);
    bool ApplyLayoutCellAttributes(Layout::IGroupLayoutCell& cell,
                                   const Containers::IConstNamedAttributes& attributes);
    // A widget's layout cell, pushed as the current container; null when a
    // step failed (the cell then stays in its parent).
    GUI::CLightWidgetLayoutCell*
    CreateLightWidgetLayoutCell(GUI::ILightWidget& widget,
                                const Containers::IConstNamedAttributes& attributes, const CCellFlags& flags);
    GUI::CWidgetLayoutCell* CreateWidgetLayoutCell(GUI::IWidget& widget,
                                                   const Containers::IConstNamedAttributes& attributes,
                                                   const CCellFlags& flags, bool placeWidget);
    // Adds the cell to the current container and makes it the container of
    // the nested elements; a null cell is pushed too, so that the end pops.
    bool PushLayoutContainer(Layout::IGroupLayoutCell* cell,
                             const Containers::IConstNamedAttributes& attributes);
    void PopLayoutContainer();
    // The child's placement in its parent; true without options.
    bool ApplyLayoutOptions(Layout::ILayoutOptions* options,
                            const Containers::IConstNamedAttributes& attributes);
    // The innermost pushed container, else the root container.
    Layout::IGroupLayoutCell* GetCurrentContainer() const;
    void PushOpenTable(Layout::CTableLayoutCell* table);
    void PopOpenTable();
    // The innermost open TABLE; null when none is open.
    Layout::CTableLayoutCell* GetCurrentTable() const;
    // The root container when it is a table: it takes the rows outside any TABLE.
    Layout::CTableLayoutCell* GetDefaultTable() const;
    // The cells added without any container, in load order.
    const std::vector<Layout::ILayoutCell*>& GetTopLevelCells() const { return m_topLevelCells; }

    void PushOpenList(ISkinWidgetOpenList* list);
    void PopOpenList();
    ISkinWidgetOpenList* GetCurrentOpenList();
    void AddPostOpenCommand(PostOpenCommand* command);

    // The end handlers' pops.
    void PopParentFrame();
    void PopGraphicsState();
    bool EndCommon();
    // A window element: its content's frames, then the window's.
    bool EndWindow();

    // The model build, the post-open commands and the widgets' opening.
    bool BuildAfterOpen();

    GUI::IWindow* GetCurrentNativeParent() const;
    GUI::IWidget* GetCurrentNativeWidget() const;
    GUI::ILightWidget* GetCurrentLightParent() const;
    // The current element's font, which its font attributes change.
    CElementFont& GetCurrentFont();
    Core::CColor GetCurrentTextColor() const;
    double GetCurrentEscapement() const;
    bool IsOpenGL() const;
    const CSiblingFrame& GetCurrentSiblingFrame() const;

    // Where the load reports of nested skins are shown (not owned); null: a
    // box without owner.
    void SetReportBox(Core::IMessageBox* box) { m_reportBox = box; }
    Core::IMessageBox* GetReportBox() const { return m_reportBox; }
    GUI::IResourcesManager* GetResources() const { return m_resources; }
    // The image files the pre-parse found, loaded as one set before the build.
    CSkinImageSet& GetImageSet() { return m_imageSet; }
    // The current context as a base state for a skin built at this place.
    CHandlerState GetCurrentState();
    // The base state with the current sibling frame: where the next item of
    // a collection goes after the one this handler built.
    CHandlerState GetStateForNextItem() const;
    // The model root of a skin or a collection item; the template item of a
    // collection builds no widgets to open.
    bool OpenSkinLevel(const Containers::IConstNamedAttributes& attributes, bool prototype);

    CSkinModelFactory& GetModelFactory() { return m_modelFactory; }
    // Where the menu elements being parsed go.
    CMenuBuildState& GetMenuState() { return *m_menuState; }
    ISkinUI& GetHost() { return m_host; }
    // The skin that a collection item builds into; null for a skin of its
    // own.
    ISkinUI* GetCollectionHost() const { return m_collectionHost; }
    CSkinParser& GetParser() { return m_parser; }
    Core::IMessageLog* GetMessageLog() const { return m_log; }
    // Logs an error of the skin, when the factory has a log.
    void LogError(const char* text) const
    {
        if (m_log != nullptr)
            m_log->Log(Core::IMessageLog::ErrorLevel, text, 0);
    }
    std::size_t GetOpenListDepth() const { return m_openLists.size(); }
    std::size_t GetParentFrameDepth() const { return m_parentFrames.size(); }

private:
    static std::string ControlAttributeName(const char* idAttribute,
                                            const Containers::IConstNamedAttributes& attributes,
                                            const char* prefix);
    void PushParentFrame(const CParentFrame& frame);
    template <class Cell, class Widget>
    Cell* CreateWidgetCell(Widget& widget, const Containers::IConstNamedAttributes& attributes,
                           const CCellFlags& flags, bool placeWidget);
    // What the publishers of the element's properties need.
    CElementContext MakeElementContext(const Containers::IConstNamedAttributes& attributes);
    // The custom tags' handlers of a pass (start, or pre-parse without end).
    void RegisterCustomTags(bool preParse);
    void Warn(const std::string& text);

    Core::IMessageLog* m_log;
    CSkinParser& m_parser;
    ISkinUI& m_host;
    GUI::IResourcesManager* m_resources;
    ISkinUI* m_collectionHost;
    CSkinModelFactory m_modelFactory;
    std::shared_ptr<const CSkinUIHandlerTables> m_tables = CSkinUIHandlerTables::GetBuiltIn();
    // The changed copy of the tag table, until the next registration.
    std::unique_ptr<CSkinUITagTable> m_changedTags;
    TBoundElementHandlers<CSkinUIElementsHandler> m_handlers{*this};
    std::vector<CSkinUITagTable::Row> m_customTags;
    double m_scaling = 1.0;
    int m_rootVisible = 1;
    CHandlerState m_baseState;
    std::vector<CParentFrame> m_parentFrames;
    std::vector<CSiblingFrame> m_siblingFrames;
    std::vector<CElementFont> m_fonts;
    std::vector<Core::CColor> m_textColors;
    std::vector<double> m_escapements;
    std::vector<ISkinWidgetOpenList*> m_openLists;
    std::vector<Layout::IGroupLayoutCell*> m_containers;
    std::vector<Layout::CTableLayoutCell*> m_openTables;
    std::vector<Layout::ILayoutCell*> m_topLevelCells;
    // The cells this build added to the root container.
    std::vector<Layout::ILayoutCell*> m_rootContainerCells;
    std::vector<std::unique_ptr<PostOpenCommand>> m_postOpenCommands;
    Core::IMessageBox* m_reportBox = nullptr;
    std::unique_ptr<CMenuBuildState> m_menuState;
    CSkinImageSet m_imageSet;
};
} // namespace Orvik::AppEngine
