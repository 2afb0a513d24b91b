/*
 * Pastes the system clipboard into a model object through a receiver that Connect creates. When
 * the action has an id and the matching ".enabled" parameter exists, a timer also polls the
 * clipboard and writes there whether a paste would be accepted. Disconnect stops the timer and
 * drops the receiver, and both Connect and the destructor call it, so no timer outlives the
 * connection it was started for.
 */
#include "skin/app/gui_actions/CPasteObjectAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ConnectLookup.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/runtime/TypedLookup.h"
#include "gui/MessageBoxes.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"
#include "system/CClipboard.h"
#include "system/ITimerProvider.h"

namespace Orvik::AppEngine::GUIActions
{
CPasteObjectAction::CPasteObjectAction(const Containers::IConstNamedAttributes& attributes)
    : m_objectId(AttributeText(attributes, "object_id")),
      m_applicativeType(AttributeText(attributes, "applicative_type")),
      m_context(AttributeText(attributes, "paste_context"))
{
    const std::string id = AttributeText(attributes, "id");
    // An id of "paste" gives "paste.enabled". With no id the name stays empty, Connect finds no
    // parameter, and no timer is started.
    if (!id.empty())
        m_enabledName = id + ".enabled";
}

CPasteObjectAction::~CPasteObjectAction()
{
    // The timer provider holds the address of m_update, a member, so the timer has to be stopped
    // before this object goes away.
    Disconnect();
}

bool CPasteObjectAction::Connect(IAppModelConnect& model)
{
    // Makes a repeated Connect start afresh: the old timer is stopped while its provider is still
    // known, and the remembered sequence number is cleared.
    Disconnect();
    Core::IMessageLog* log = GetMessageLog();
    Runtime::IDynamicObject* object =
        LookUp<Runtime::IDynamicObject>(model, m_objectId, log, ObjectKindWords::kObject);
    auto* alive = LookUp<DataModel::ICaptureParam>(model, "alive", log, ObjectKindWords::kObject);
    if (object != nullptr)
        m_receiver = std::make_unique<CObjectDataReceiver>(*object, m_context.c_str(),
                                                           m_applicativeType.c_str(), alive);
    m_timers = model.GetTimerProvider();
    Runtime::IDynamicObject* enabled =
        m_enabledName.empty() ? nullptr : model.FindModelObject(m_enabledName.c_str());
    m_enabled = enabled != nullptr ? static_cast<DataModel::ICaptureParam*>(Runtime::GetTypedInterface(
                                         *enabled, Runtime::TTypeInfo<DataModel::ICaptureParam>::Instance()))
                                   : nullptr;
    if (m_enabled != nullptr && m_timers != nullptr)
    {
        m_timers->StartTimer(kEnabledIntervalMs, &m_update);
        // Sets the parameter at once instead of leaving it stale until the first tick, 500 ms
        // later. The receiver must already exist here, or the value would be 0.
        UpdateEnabled();
    }
    return object != nullptr && alive != nullptr;
}

void CPasteObjectAction::Disconnect()
{
    // The same condition that started the timer, so it has to be tested before the two pointers
    // are cleared below.
    if (m_enabled != nullptr && m_timers != nullptr)
        m_timers->StopTimer(&m_update, false);
    m_receiver.reset();
    m_enabled = nullptr;
    m_timers = nullptr;
    m_lastSequence.reset();
}

void CPasteObjectAction::UpdateEnabled()
{
    if (m_enabled == nullptr)
        return;
    System::IClipboard& clipboard = System::CClipboard::GetInstance();
    const unsigned int sequence = clipboard.GetSequenceNumber();
    // Skips the format check while the clipboard is unchanged: if two ticks both read 7, the
    // second returns here. After a Disconnect the optional is empty and equals no number, so the
    // first call always goes on.
    if (m_lastSequence == sequence)
        return;
    m_lastSequence = sequence;
    const double value = m_receiver != nullptr && m_receiver->CanReceive(&clipboard) ? 1.0 : 0.0;
    // When a capture is already open, the value is set inside it and its holder is left to end it.
    // Otherwise the change gets a capture of its own.
    if (m_enabled->IsCaptured())
    {
        m_enabled->SetValue(value);
        return;
    }
    m_enabled->BeginCapture();
    m_enabled->SetValue(value);
    m_enabled->EndCapture();
}

void CPasteObjectAction::Execute()
{
    // No receiver, data of the wrong kind and a failed read all lead to the same box. The
    // clipboard is checked again inside Receive, so the outcome does not depend on how recent
    // ".enabled" is.
    if (m_receiver == nullptr || !m_receiver->Receive(&System::CClipboard::GetInstance()))
        GUI::ShowErrorMessageBox(nullptr, "Could not paste data from clipboard.", "Paste Error");
}
} // namespace Orvik::AppEngine::GUIActions
