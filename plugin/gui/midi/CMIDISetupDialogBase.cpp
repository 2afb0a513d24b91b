/*
 * Builds, shows and takes down a small window whose widgets edit objects of a private model. The
 * model and learner last as long as the dialog object, while the layout, widgets and subscriptions
 * are made from OnCreate and dropped in TearDown, so the window can be destroyed and shown again.
 * OnCreate prepares adapter, fonts and table, then calls the derived AddRows, whose widget helpers
 * look up an object by name, create its widget, place it in a cell and watch its capture events.
 * Those events bracket a gesture with the optional capture and keep a count of open gestures.
 */
#include "plugin/gui/midi/CMIDISetupDialogBase.h"

#include "plugin/gui/midi/CMIDILearnExclusion.h"

#include "datamodel/core/ICapture.h"
#include "graphics/CColorDrawer.h"
#include "graphics/CFont.h"
#include "graphics/CTextLayoutOptions.h"
#include "graphics/DefaultFont.h"
#include "gui/CCursor.h"
#include "gui/CTextLightWidget.h"
#include "gui/WindowCreation.h"
#include "gui/WindowGeometry.h"
#include "gui/controls/ControlColors.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/CLightWidgetLayoutCell.h"
#include "gui/layout/CWidgetLayoutCell.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"
#include "skin/widgets/CGUISysParamTextEditBox.h"
#include "windowing/core/SysColors.h"

#include <cstring>

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

constexpr int kMargin = 10;
constexpr int kColumnSpacing = 10;
constexpr int kRowSpacing = 5;
constexpr int kBoldWeight = 700;
constexpr int kTextControlPixelRange = 100;
// The system's vertical resize cursor among the framework's system cursors.
constexpr int kVerticalResizeCursor = 7;

Layout::CLayoutOptions CentredOptions()
{
    Layout::CLayoutOptions options;
    options.SetHAlign(Core::Align::kHCenter);
    options.SetVAlign(Core::Align::kVCenter);
    return options;
}
} // namespace

// The qualified CWindow::GetEventsTarget() passes on the window's own target; an unqualified call
// would name this class's override, which returns this object itself. The learner must not be
// null, while the capture and the exclusion may be.
CMIDISetupDialogBase::CMIDISetupDialogBase(std::unique_ptr<Core::IEnable> learner, Core::ICapture* capture,
                                           CMIDILearnExclusion* exclusion)
    : CWidgetEventsTarget(CWindow::GetEventsTarget()), m_learner(std::move(learner)), m_exclusion(exclusion),
      m_capture(capture), m_model(nullptr, nullptr, nullptr, nullptr),
      m_root(new Graphics::CColorDrawer(GUI::Widgets::GetSystemColorOf(wl::COLOR_BTNFACE), true), true),
      m_adapter(&m_root, false)
{
    using LearnWrapper =
        DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool>;
    // Learning is a model object like the setting's values, so a check box can bind to it by name.
    // It follows the enable event, so the box also changes when the exclusion turns the learner
    // off.
    Register("learn",
             new LearnWrapper(m_learner.get(), &Core::IConstEnable::IsEnabled, &Core::IEnable::SetEnabled,
                              &m_learner->GetEnableChangedEvent(), nullptr,
                              CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 0.0, "learn")));
    if (m_exclusion != nullptr)
        m_exclusion->Add(*m_learner);
}

CMIDISetupDialogBase::~CMIDISetupDialogBase()
{
    // Learning stops while the learner is still registered. It must then leave the exclusion
    // before m_learner is destroyed, because removing the entry disconnects from the learner's
    // event.
    m_learner->SetEnabled(false);
    if (m_exclusion != nullptr)
        m_exclusion->Remove(*m_learner);
    m_model.Clear();
    // The window may already be gone, closed by Escape. TearDown has then run from OnDestroy, and
    // the call below finds empty lists and no open gesture.
    if (IsCreated())
        DestroySystemObject();
    TearDown();
}

void CMIDISetupDialogBase::ShowAt(wl::HWND owner, const Core::C2DPoint& screen)
{
    if (!IsCreated())
    {
        // Hidden until it has been placed, so it does not appear elsewhere first. A window that
        // already exists is reused and moved; the owner given then serves only to find the
        // monitor.
        SetVisible(false);
        CreateNativeWindow(owner);
    }
    BringToFront();
    // Opened at the pointer, kept inside the work area of the editor's
    // monitor.
    SetPosition(GUI::ClampPositionToWorkArea(owner != nullptr ? owner : GetNativeHandle(),
                                             Core::C2DRectangle(screen, GetSize())));
    SetVisible(true);
}

bool CMIDISetupDialogBase::CreateNativeWindow(wl::HWND parent)
{
    // A tool window owned by the editor's window stays above the host.
    return GUI::CreateToolFrameWindow(*this, parent);
}

bool CMIDISetupDialogBase::OnCreate(const GUI::IEvent& event)
{
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    SetTitle(MakeTitle().c_str());
    GUI::IWidget* const content = GetContentWidget();
    if (content == nullptr)
        return false;
    // The adapter and both fonts must exist before AddRows: the helpers create native widgets
    // inside the adapter and dereference the fonts.
    m_adapter.CreateInWidget(content);
    m_font = std::make_unique<Graphics::CFont>(Graphics::GetDefaultFont());
    auto bold = std::make_unique<Graphics::CFont>(Graphics::GetDefaultFont());
    bold->GetDescription().SetWeight(kBoldWeight);
    m_boldFont = std::move(bold);

    auto root = std::make_unique<GUI::CWidgetLayoutCell>(content, 0, 0, 0, Layout::kLayoutColumn);
    root->SetAutoSize(true);
    auto* const adapterCell =
        new GUI::CWidgetLayoutCell(&m_adapter, kMargin, kMargin, 0, Layout::kLayoutColumn);
    adapterCell->SetAutoSize(true);
    m_table = new Layout::CTableLayoutCell(0, 0, 0, 0, kColumnSpacing, kRowSpacing);
    adapterCell->AddCell(m_table, CentredOptions(), 1);
    root->AddCell(adapterCell, CentredOptions(), 1);
    m_layout = std::move(root);
    // Opens the header row, so AddRows needs NextRow only for the widget row. AddRows is virtual
    // and is called here rather than in the constructor, where the derived override could not be
    // reached.
    m_table->AddRow({});
    AddRows();
    m_layout->LayoutAt({0.0, 0.0});
    return true;
}

// Runs when the window goes while the object may live on. The model keeps its registered objects,
// so a later ShowAt can bind new widgets to them.
void CMIDISetupDialogBase::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    TearDown();
}

void CMIDISetupDialogBase::Register(const char* name, DataModel::ICaptureParam* object)
{
    m_model.RegisterObject(name, object, nullptr, 1);
}

void CMIDISetupDialogBase::NextRow()
{
    m_table->AddRow({});
}

void CMIDISetupDialogBase::AddCell(Layout::ILayoutCell* cell)
{
    m_table->AddCell(cell, CentredOptions(), 1);
}

void CMIDISetupDialogBase::AddHeader(const char* top, const char* bottom, bool bottomBold)
{
    auto* const group = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn);
    const std::pair<const char*, const Graphics::IFont*> labels[] = {
        {top, m_boldFont.get()}, {bottom, bottomBold ? m_boldFont.get() : m_font.get()}};
    for (const auto& [text, font] : labels)
    {
        auto label = std::make_unique<GUI::LightWidgets::CTextLightWidget>(true, true);
        label->GetDrawer().SetFont(*font);
        label->GetText().SetValue(text);
        // The root and the layout cell take plain pointers to the label, and m_children owns it.
        // Moving the unique_ptr afterwards leaves the label's address unchanged, so both pointers
        // stay valid.
        m_root.AddChild(label.get(), 0, nullptr);
        group->AddCell(new GUI::CLightWidgetLayoutCell(label.get(), 0, 0, 0, Layout::kLayoutRow),
                       CentredOptions(), 1);
        m_children.push_back(std::move(label));
    }
    AddCell(group);
}

// Keeps later cells under their headers where a column has no widget. A count of zero or less adds
// nothing.
void CMIDISetupDialogBase::AddEmptyCells(int count)
{
    for (int cell = 0; cell < count; ++cell)
        AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutRow));
}

// Knows the widgets added by AddNative and AddTextControl; headers and empty cells are not
// recorded. If a name was added twice, the first widget is returned.
GUI::IWidgetBase* CMIDISetupDialogBase::FindWidget(const std::string& object) const
{
    for (const auto& [name, widget] : m_bound)
    {
        if (name == object)
            return widget;
    }
    return nullptr;
}

void CMIDISetupDialogBase::AddNative(const char* name, GUI::IWidget* widget, Core::IEventProvider& begin,
                                     Core::IEventProvider& end)
{
    m_bound.emplace_back(name, widget);
    auto* const cell = new GUI::CWidgetLayoutCell(widget, 0, 0, 0, Layout::kLayoutRow);
    AddCell(cell);
    Watch(begin, end);
}

void CMIDISetupDialogBase::AddCheckBox(const char* name, const char* caption, const Core::C2DSize& size)
{
    DataModel::ICaptureParam* const param = m_model.GetObjectsDictionary()->GetParam(name, false);
    if (param == nullptr)
    {
        AddEmptyCells(1);
        return;
    }
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(param);
    GUI::Widgets::CCheckBoxBase& native = *box;
    if (caption != nullptr)
    {
        native.SetPushLike(true);
        native.SetText(caption);
    }
    native.SetSize(size);
    native.CreateInWidget(&m_adapter);
    native.SetFont(*m_font);
    // Fetched before the move below, after which box is null. The control itself stays where it
    // is, as only the pointer to its widget moves.
    DataModel::Controls::CParamControl& control = box->GetControl();
    m_children.push_back(std::move(box));
    AddNative(name, &native, control.GetBeginCaptureEvent(), control.GetEndCaptureEvent());
}

void CMIDISetupDialogBase::AddEditBox(const char* name, const Core::C2DSize& size)
{
    DataModel::ICaptureParam* const param = m_model.GetObjectsDictionary()->GetParam(name, false);
    if (param == nullptr)
    {
        AddEmptyCells(1);
        return;
    }
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(param);
    box->GetBinding().GetDataToText().SetTemplate("{value}");
    box->SetSize(size);
    box->CreateInWidget(&m_adapter);
    box->SetFont(*m_font);
    GUI::IWidget* const native = box.get();
    DataModel::Controls::CParamTextControl& binding = box->GetBinding();
    m_children.push_back(std::move(box));
    AddNative(name, native, binding.GetBeginCaptureEvent(), binding.GetEndCaptureEvent());
}

void CMIDISetupDialogBase::AddDropDownList(const char* name, const std::vector<const char*>& items,
                                           const Core::C2DSize& size)
{
    DataModel::ICaptureParam* const param = m_model.GetObjectsDictionary()->GetParam(name, false);
    if (param == nullptr)
    {
        AddEmptyCells(1);
        return;
    }
    auto list = std::make_unique<DataModel::GUIWidgets::CGUISysParamDropDownList>(param, false);
    list->SetSize(size);
    list->CreateInWidget(&m_adapter);
    list->SetFont(*m_font);
    // An item counts its characters plus the terminating null: "Fast" takes 5 bytes, "Linear" 7,
    // and the 13 curve names 87 together. Items must not be null, since strlen reads them.
    int bytes = 0;
    for (const char* item : items)
        bytes += static_cast<int>(std::strlen(item)) + 1;
    list->ReserveItems(static_cast<int>(items.size()), bytes);
    for (const char* item : items)
        list->AddItem(item);
    list->Invalidate();
    GUI::IWidget* const native = list.get();
    DataModel::Controls::CParamControl& control = list->GetControl();
    m_children.push_back(std::move(list));
    AddNative(name, native, control.GetBeginCaptureEvent(), control.GetEndCaptureEvent());
}

void CMIDISetupDialogBase::AddTextControl(const char* name, const char* textTemplate,
                                          const Core::C2DSize& size)
{
    DataModel::ICaptureParam* const param = m_model.GetObjectsDictionary()->GetParam(name, false);
    if (param == nullptr)
    {
        AddEmptyCells(1);
        return;
    }
    // A light widget, unlike those of the other three helpers: it becomes a child of m_root
    // instead of being created in the adapter, so it does not go through AddNative.
    auto text = std::make_unique<DataModel::GUIWidgets::CGUIParamTextControl>(param, &GetTimerProvider(),
                                                                              true, false);
    text->SetPixelRange(kTextControlPixelRange);
    text->SetHorizontal(false);
    text->GetViewer().GetDataToText().SetTemplate(textTemplate);
    Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetTextDrawer();
    drawer.SetFont(*m_font);
    Graphics::CTextLayoutOptions layout;
    layout.flags = Graphics::CTextLayoutOptions::kSingleLine;
    layout.horizontalAlignment = Graphics::CTextLayoutOptions::kRight;
    layout.verticalAlignment = Graphics::CTextLayoutOptions::kCentre;
    drawer.SetLayoutOptions(layout);
    // Made once and shared by the text controls. TearDown keeps it, so a rebuilt window uses it
    // again.
    if (m_sizeCursor == nullptr)
        m_sizeCursor.reset(GUI::CCursor::CreateSystemCursor(kVerticalResizeCursor));
    text->SetCursor(m_sizeCursor.get());
    m_root.AddChild(text.get(), 0, nullptr);
    auto* const cell = new GUI::CLightWidgetLayoutCell(text.get(), 0, 0, 0, Layout::kLayoutRow);
    cell->SetBaseSize(size);
    AddCell(cell);
    DataModel::Controls::CParamControl& control = text->GetControl();
    m_bound.emplace_back(name, text.get());
    m_children.push_back(std::move(text));
    Watch(control.GetBeginCaptureEvent(), control.GetEndCaptureEvent());
}

// m_beginCapture is added before m_editStartedCommand so that the edit-started event falls inside
// the capture's bracket. The pair of events is remembered for TearDown, which has to unsubscribe
// while the widgets providing them still exist.
void CMIDISetupDialogBase::Watch(Core::IEventProvider& begin, Core::IEventProvider& end)
{
    m_watched.push_back({&begin, &end});
    begin.AddListener(&m_beginCapture);
    end.AddListener(&m_endCapture);
    begin.AddListener(&m_editStartedCommand);
}

void CMIDISetupDialogBase::BeginCapture()
{
    ++m_openGestures;
    if (m_capture != nullptr)
        m_capture->BeginCapture();
}

void CMIDISetupDialogBase::EndCapture()
{
    // An end without an open gesture is dropped, so the capture does not get more ends than
    // begins. Gestures are counted even when there is no capture.
    if (m_openGestures == 0)
        return;
    --m_openGestures;
    if (m_capture != nullptr)
        m_capture->EndCapture();
}

void CMIDISetupDialogBase::TearDown()
{
    m_learner->SetEnabled(false);
    // Unsubscribing comes first, so the widgets can no longer change the count while the open
    // gestures are closed. With two still open, the loop below calls EndCapture twice.
    for (const CWatched& watched : m_watched)
    {
        watched.begin->RemoveAllOf(&m_beginCapture);
        watched.begin->RemoveAllOf(&m_editStartedCommand);
        watched.end->RemoveAllOf(&m_endCapture);
    }
    m_watched.clear();
    // A gesture cut short by the window's end still closes its bracket.
    while (m_openGestures > 0)
        EndCapture();
    // Pointers go before what they point to: m_table lies inside the layout, while the layout's
    // cells, m_root and m_bound refer to the widgets. m_children owns the widgets and is therefore
    // cleared last.
    m_table = nullptr;
    m_layout.reset();
    m_root.RemoveAllChildren();
    m_bound.clear();
    m_children.clear();
}
} // namespace Orvik::Audio::Plugin
