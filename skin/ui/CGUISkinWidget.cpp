/*
 * Hosts one skin in a widget and takes it through parse, start, suspend and release. LoadSkin
 * parses the source into the model, and StartSkin sets it running once the window exists too, so
 * loading and window creation may come in either order. A nonzero m_loadedScale marks a skin as
 * loaded, while m_skinData.IsLoaded() tells whether it is running. Model values leave through
 * SuspendSkin into m_modelState and enter the next parse from there. While the skin runs, tracked
 * changes raise m_editCount, which OnCaptureEnd turns into undo states.
 */
#include "skin/ui/CGUISkinWidget.h"

#include "skin/ui/COwnedMessageBox.h"

#include "foundation/runtime/CDynamicObject.h"
#include "foundation/serialization/IHistoryManager.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "gui/CWidgetAdapter.h"
#include "gui/SharedResourcesManager.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/SkinModelTypeIds.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Styles.h"
#include "windowing/core/WindowProps.h"

#include <filesystem>

namespace Orvik::AppEngine
{
namespace
{
constexpr int kModelThreadRefreshMs = 50;
} // namespace

// The fields are built in the order the class declares them, not in the order of this list. The
// log, the timers and the model thread must stay declared before m_skinData, and m_parser before
// m_factory, because they are handed on here.
CGUISkinWidget::CGUISkinWidget()
    : CLightWidgetAdapter(m_root.get(), false), m_resources(GUI::GetSharedResourcesManager()),
      m_refreshTimer(&GetThreadInvoker(), false), m_timerSerializer(&GetTimerProvider(), false),
      m_modelThread(&GetThreadInvoker(), nullptr, kModelThreadRefreshMs),
      m_skinData(&m_timerSerializer, &m_modelThread, &m_log), m_parser(&m_log),
      m_factory(&m_log, m_parser, *this, &m_resources)
{
    m_skinData.SetWindowThreadInvoker(&GetThreadInvoker());
    m_skinData.GetEndCaptureEvent().Connect(&m_captureEnd);
    // Actions that do work for the user (an object load) make it a gesture
    // of the skin, whose end saves an undo state.
    m_skinData.GetModel().SetUserCapture(&m_skinData);
}

CGUISkinWidget::~CGUISkinWidget()
{
    m_relayGuard.Revoke();
    m_skinData.GetEndCaptureEvent().RemoveAllOf(&m_captureEnd);
    ReleaseSkin();
    m_root->GetBackground().SetInner(nullptr);
}

void CGUISkinWidget::SetAllowedFolders(const System::CAllowedFolders& folders)
{
    m_folders = folders;
    m_foldersGiven = true;
}

// Without given folders a file skin gets its own folder to read from: "skins/main.skin" adds
// "skins". The folder goes into a copy, so m_folders does not collect the folders of one skin
// after another.
void CGUISkinWidget::ApplyFolders(const char* skinFile)
{
    System::CAllowedFolders folders = m_folders;
    if (!m_foldersGiven && skinFile != nullptr)
        folders.AddReadFolder(std::filesystem::path(skinFile).parent_path().c_str());
    m_parser.SetAllowedFolders(folders);
    m_skinData.GetModel().SetAllowedFolders(folders);
}

void CGUISkinWidget::Report(const char* fileName)
{
    if (m_showMessages)
    {
        COwnedMessageBox ownerBox(IsCreated() ? GetOwnerWindowHandle() : nullptr);
        Core::IMessageBox& box = m_reportBox != nullptr ? *m_reportBox : ownerBox;
        m_log.ShowMessageLogReport(box, m_showWarnings, m_showInfo, fileName);
    }
    if (!m_logFilePath.empty())
    {
        const bool mayWrite = m_skinData.GetModel().GetAllowedFolders().MayWrite(m_logFilePath.c_str());
        if (mayWrite)
            m_log.WriteMessageLogReport(m_logFilePath.c_str(), m_showWarnings, m_showInfo, fileName);
        else
            m_log.Log(Core::IMessageLog::WarningLevel,
                      ("'" + m_logFilePath + "': the load report may not be written there.").c_str(), 0);
    }
}

ISkinModel* CGUISkinWidget::PreParseSkinFile(const char* path)
{
    if (m_loadedScale != 0.0)
        UnloadSkin();
    m_preParsedPath.clear();
    ApplyFolders(path);
    const bool parsed = m_factory.PreParseFile(path);
    const bool ok = parsed && m_log.GetCount(Core::IMessageLog::ErrorLevel) == 0;
    Report(path);
    m_log.Clear();
    if (!ok)
        return nullptr;
    m_preParsedPath = path != nullptr ? path : "";
    return &m_skinData.GetModel();
}

// After a successful PreParseSkinFile m_loadedScale is 0, so no unload happens here that would
// clear the model the host has added its objects to. A null source still unloads the previous skin
// before the call fails.
bool CGUISkinWidget::LoadSkin(const char* source, double scale, bool isFile)
{
    m_preParsedPath.clear();
    // A loaded skin gives way to the new one; its state carries over.
    if (m_loadedScale != 0.0)
        UnloadSkin();
    if (source == nullptr)
        return false;
    ApplyFolders(isFile ? source : nullptr);
    auto* modelThread = new Runtime::CDynamicObject(1);
    modelThread->AddView(static_cast<Core::IRefreshTime*>(&m_modelThread), false, kRefreshTimeTypeId);
    m_skinData.GetModel().GetObjectsDictionary()->Add("orvikUI.model_thread", modelThread, true);
    // Elements that act on the skin's own native widget find it here.
    auto* self = new Runtime::CDynamicObject(1);
    self->AddView(static_cast<GUI::IWidget*>(this), false, GUI::IWidget::kInterfaceId);
    m_skinData.GetModel().GetObjectsDictionary()->Add("orvikUI.widget", self, true);
    m_skinData.SetScaleFactor(scale);

    const bool parsed =
        isFile ? m_factory.ParseFile(source, &m_modelState) : m_factory.ParseString(source, &m_modelState);
    const int errors = m_log.GetCount(Core::IMessageLog::ErrorLevel);
    m_skinData.GetModel().SetEnabled(true);
    Report(isFile ? source : nullptr);
    m_log.Clear();
    m_resources.Purge();
    m_parser.ResetHandlers();
    m_factory.ResetState();

    const bool ok = parsed && errors == 0;
    if (ok)
    {
        // The scale doubles as the loaded mark, so callers must pass a nonzero one: StartSkin and
        // IsSkinLoaded take 0.0 for no skin. Without a window the skin waits for OnCreate to start
        // it.
        m_loadedScale = scale;
        m_loadedSource = source;
        if (IsCreated())
            StartSkin();
    }
    else
    {
        ReleaseSkin();
    }
    return ok;
}

// Paths are compared as text: "./a.skin" does not match a skin loaded as "a.skin". A loaded skin
// that has not started yet matches too.
bool CGUISkinWidget::IsSkinLoaded(const char* path, double scale) const
{
    return m_loadedScale != 0.0 && scale == m_loadedScale && path != nullptr && m_loadedSource == path;
}

void CGUISkinWidget::UnloadSkin()
{
    SuspendSkin();
    ReleaseSkin();
    m_preParsedPath.clear();
    m_loadedSource.clear();
    m_loadedScale = 0.0;
}

void CGUISkinWidget::ConnectModelListeners()
{
    m_skinData.GetModel().GetStateChangedEvent()->Connect(&m_modelChangedRelay);
    m_skinData.GetModel().GetTrackedStateChangedEvent()->Connect(&m_editCounter);
}

void CGUISkinWidget::DisconnectModelListeners()
{
    m_skinData.GetModel().GetStateChangedEvent()->RemoveAllOf(&m_modelChangedRelay);
    m_skinData.GetModel().GetTrackedStateChangedEvent()->RemoveAllOf(&m_editCounter);
}

// LoadSkin and OnCreate both call this; whichever comes second starts the skin. Leaving a running
// skin alone also keeps the model listeners from being connected twice.
void CGUISkinWidget::StartSkin()
{
    if (m_skinData.IsLoaded() || m_loadedScale == 0.0)
        return;
    m_skinData.GetModel().SetEnabled(true);
    ISkinWidgetOpenList& list = m_skinData.GetWidgetOpenList();
    list.SetEnabled(true);
    list.Execute();
    // Connected after the open list has run, so changes made by that run are neither relayed nor
    // counted as edits.
    ConnectModelListeners();
    m_modelThread.Start();
    if (m_skinData.GetRefreshPriority() != 0)
        m_refreshTimer.SetEnabled(true);
    m_timerSerializer.SetEnabled(true);
    m_modelThread.Execute();
    m_skinData.SetLoaded(true);
}

// Stops the skin but leaves m_loadedScale and m_loadedSource set, so a later OnCreate can get past
// the check in StartSkin without a new parse.
void CGUISkinWidget::SuspendSkin()
{
    if (!m_skinData.IsLoaded())
        return;
    if (IsCreated())
    {
        m_skinData.GetModel().StoreState(m_modelState, &m_stateContext, false);
        m_resources.Purge();
    }
    m_refreshTimer.SetEnabled(false);
    m_timerSerializer.SetEnabled(false);
    m_modelThread.Flush();
    m_modelThread.Stop();
    DisconnectModelListeners();
    ISkinWidgetOpenList& list = m_skinData.GetWidgetOpenList();
    list.SetEnabled(false);
    list.Reset();
    m_skinData.SetLoaded(false);
    m_skinData.GetModel().SetEnabled(false);
    m_skinData.PreClear();
}

// Also runs in the destructor and after a failed load, so it cannot rely on SuspendSkin having
// run. It does not store the model's values; UnloadSkin therefore suspends first.
void CGUISkinWidget::ReleaseSkin()
{
    m_factory.GetElementsHandler().GetImageSet().Release();
    m_refreshTimer.SetEnabled(false);
    m_timerSerializer.SetEnabled(false);
    m_modelThread.Stop();
    DisconnectModelListeners();
    m_skinData.Clear();
    m_modelThread.Stop();
}

bool CGUISkinWidget::AttachToParent(wl::HWND parent)
{
    return CreateInWidget(GUI::CWidgetAdapter::GetOrCreate(parent));
}

void CGUISkinWidget::SetDefaultRightClickAction(Core::ICommand* action, bool owned)
{
    m_root->GetSkinMouseTarget().SetDefaultAction(action, owned);
}

void CGUISkinWidget::SetRightClickAction(Core::ICommand* action, bool owned)
{
    m_root->GetSkinMouseTarget().SetAction(action, owned);
}

void CGUISkinWidget::SetModelStateContext(const Containers::IConstNamedAttributes& context)
{
    m_stateContext = context;
    m_modelState.SetContext(context);
}

// The edit counter is off while the state loads, so restored values do not count as edits. It is
// reconnected only for a running skin: StartSkin connects it for the others, and a second
// connection would count each change twice. The model-changed relay stays connected throughout.
void CGUISkinWidget::ApplyModelState(const CModelState& state)
{
    m_skinData.GetModel().GetTrackedStateChangedEvent()->RemoveAllOf(&m_editCounter);
    m_skinData.GetModel().LoadState(state);
    if (m_skinData.IsLoaded())
        m_skinData.GetModel().GetTrackedStateChangedEvent()->Connect(&m_editCounter);
}

void CGUISkinWidget::SetRefreshPriority(int priority)
{
    if (priority == m_skinData.GetRefreshPriority())
        return;
    m_skinData.SetRefreshPriority(priority);
    if (priority == 1 || priority == 2)
        m_timerSerializer.SetTimerProvider(&m_refreshTimer);
    else
        m_timerSerializer.SetTimerProvider(&GetTimerProvider());
}

void CGUISkinWidget::SetBackgroundGraphics(Graphics::I2DGraphics* graphics)
{
    // Read before the swap and applied again after it, so the root keeps its size whatever the new
    // graphics brings.
    const Core::C2DSize size = m_root->GetSize();
    m_root->GetBackground().SetInner(graphics);
    m_root->SetSize(size);
}

double CGUISkinWidget::GetWindowOpacity() const
{
    // An owner without the layered style is opaque, whatever value is stored. With no owner the
    // stored value is the answer.
    const wl::HWND owner = IsCreated() ? const_cast<CGUISkinWidget*>(this)->GetOwnerWindowHandle() : nullptr;
    if (owner != nullptr && (wl::GetWindowLongPtr(owner, wl::GWL_EXSTYLE) & wl::WS_EX_LAYERED) == 0)
        return 1.0;
    return m_windowOpacity;
}

void CGUISkinWidget::SetWindowOpacity(double opacity)
{
    const double previous = m_windowOpacity;
    m_windowOpacity = opacity;
    const wl::HWND owner = IsCreated() ? GetOwnerWindowHandle() : nullptr;
    if (owner != nullptr)
    {
        // Maps opacity 0 to 1 onto alpha 35 to 255, so that 0 still leaves the window faintly
        // visible. For 0.5 it is 110 + 35.5 = 145.5, cut to 145; for 1.0 it is 255.5, which the
        // clamp brings down to 255. The clamp also keeps values outside 0 to 1 within a byte.
        const float alpha = static_cast<float>(opacity * 220.0 + 35.5) * 0.003921569F;
        const auto byte = static_cast<wl::BYTE>(std::clamp(alpha, 0.0F, 1.0F) * 255.0F);
        const wl::LONG_PTR style = wl::GetWindowLongPtr(owner, wl::GWL_EXSTYLE);
        if (byte == 255)
        {
            wl::SetWindowLongPtr(owner, wl::GWL_EXSTYLE,
                                 style & ~static_cast<wl::LONG_PTR>(wl::WS_EX_LAYERED));
        }
        else
        {
            // The style has to come first: SetLayeredWindowAttributes fails on a window that is
            // not layered.
            wl::SetWindowLongPtr(owner, wl::GWL_EXSTYLE, style | wl::WS_EX_LAYERED);
            wl::SetLayeredWindowAttributes(owner, 0, byte, wl::LWA_ALPHA);
        }
    }
    // Only the event depends on a real change. The window is updated even for an equal value,
    // which OnTopLevelChanged needs to carry the opacity over to a new owner.
    if (opacity != previous)
        m_opacityChanged.Notify();
}

void CGUISkinWidget::OnModelStateChanged()
{
    if (!IsCreated())
        return;
    System::IThreadInvoker& invoker = GetThreadInvoker();
    if (invoker.IsCurrentThread())
        RaiseModelChanged();
    else
        invoker.InvokeAsync(
            m_relayGuard.Wrap(new Core::TCommand<CGUISkinWidget>(this, &CGUISkinWidget::RaiseModelChanged),
                              true),
            true);
}

void CGUISkinWidget::OnCaptureEnd()
{
    // Read once, and the same figure is taken off at the end: with 3 changes counted here and 1
    // more arriving during the save, 1 remains. If no state is saved, the count stays as it is.
    const int counted = m_editCount.load();
    if (counted == 0 || m_undoHistory == nullptr || m_undoHistory->IsRestoring())
        return;
    m_undoSnapshot.Notify();
    // A listener may have taken the history away.
    if (m_undoHistory == nullptr)
        return;
    m_undoHistory->SaveState();
    // Changes counted meanwhile on other threads stay for the next state.
    m_editCount.fetch_sub(counted);
}

// Const to callers, yet it first refreshes m_modelState from the model, hence the cast. Without a
// window the last stored state is written.
bool CGUISkinWidget::Serialize(Serialization::IWriteDataStream& stream) const
{
    auto* self = const_cast<CGUISkinWidget*>(this);
    if (IsCreated())
        self->m_skinData.GetModel().StoreState(self->m_modelState, stream.GetContext(), false);
    stream.WriteInt("version", 2);
    stream.WriteObject("state", m_modelState);
    return true;
}

bool CGUISkinWidget::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // When merging, the model's present values are stored first and the stream is read on top of
    // them. A stream without "state" then changes nothing, whereas without merging it empties the
    // state.
    const bool merge = stream.GetFlag();
    if (merge && IsCreated())
        m_skinData.GetModel().StoreState(m_modelState, stream.GetContext(), true);
    if (!stream.ReadObject("state", m_modelState) && !merge)
        m_modelState.Clear();
    // Serialize and SuspendSkin write to m_modelState, so the model loads from a copy that a store
    // made during the load cannot alter.
    const CModelState copy(m_modelState);
    ApplyModelState(copy);
    return true;
}

bool CGUISkinWidget::OnCreate(const GUI::IEvent& event)
{
    // The owner's layered bit is recorded before SetWindowOpacity can change it; OnDestroy puts it
    // back.
    const wl::HWND owner = GetOwnerWindowHandle();
    m_ownerLayered =
        owner != nullptr && (wl::GetWindowLongPtr(owner, wl::GWL_EXSTYLE) & wl::WS_EX_LAYERED) != 0;
    m_windowOpacity = 1.0;
    if (!CLightWidgetAdapter::OnCreate(event))
        return false;
    SetAutoFocus(false);
    StartSkin();
    return true;
}

void CGUISkinWidget::OnDestroy(const GUI::IEvent& event)
{
    // Comes before the base class handles the event, because the model's values are stored only
    // while IsCreated() holds.
    SuspendSkin();
    const wl::HWND owner = GetOwnerWindowHandle();
    if (owner != nullptr)
    {
        const wl::LONG_PTR style = wl::GetWindowLongPtr(owner, wl::GWL_EXSTYLE);
        const auto layered = static_cast<wl::LONG_PTR>(wl::WS_EX_LAYERED);
        wl::SetWindowLongPtr(owner, wl::GWL_EXSTYLE, m_ownerLayered ? style | layered : style & ~layered);
    }
    CLightWidgetAdapter::OnDestroy(event);
}

void CGUISkinWidget::OnTopLevelChanged(const GUI::IEvent& event)
{
    CLightWidgetAdapter::OnTopLevelChanged(event);
    if (GetOwnerWindowHandle() != nullptr)
    {
        SetWindowOpacity(m_windowOpacity);
        m_skinData.GetWidgetOpenList().Execute();
    }
}
} // namespace Orvik::AppEngine
