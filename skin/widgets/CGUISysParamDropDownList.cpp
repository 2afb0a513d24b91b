/*
 * Maps a parameter's position to an item of a drop-down list and back. A position change reaches
 * Invalidate, which selects the nearest item; a user's choice reaches the handler, which writes
 * the item's position within one capture. With automatic items, a change of the parameter or of
 * the text format rebuilds the list from the formatted text of each position.
 */
#include "skin/widgets/CGUISysParamDropDownList.h"

#include "datamodel/objects/CCaptureParam.h"
#include "gui/RunWhileAlive.h"

#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
CGUISysParamDropDownList::CGUISysParamDropDownList(Controls::IParamCapture* param, bool automaticItems)
    : m_control(param), m_textViewer(param), m_rebuildCommand(this, &CGUISysParamDropDownList::RebuildItems),
      m_selectionCommand(this, &GUI::IWidgetBase::Invalidate), m_handler(*this),
      m_automaticItems(automaticItems)
{
    m_control.GetPositionChangedEvent().AddListener(&m_selectionCommand);
    if (m_automaticItems)
    {
        m_control.GetChangedEvent().AddListener(&m_rebuildCommand);
        m_textViewer.GetDataToText().GetChangedEvent().AddListener(&m_rebuildCommand);
    }
}

CGUISysParamDropDownList::~CGUISysParamDropDownList()
{
    m_control.GetPositionChangedEvent().RemoveAllOf(&m_selectionCommand);
    if (m_automaticItems)
    {
        m_textViewer.GetDataToText().GetChangedEvent().RemoveAllOf(&m_rebuildCommand);
        m_control.GetChangedEvent().RemoveAllOf(&m_rebuildCommand);
    }
}

bool CGUISysParamDropDownList::CreateInWidget(GUI::IWidget* parent)
{
    const bool created = CDropDownListWidgetBase::CreateInWidget(parent);
    // RebuildItems does nothing without a native handle, so the automatic items are first built
    // here.
    RebuildItems();
    Invalidate();
    return created;
}

int CGUISysParamDropDownList::ItemOfPosition(int count) const
{
    // Rounds to the nearest item: of 5 items, position 0.6 gives 0.6 * 4 + 0.5 = 2.9, so item 2.
    // With one item the product is 0 and so is the result.
    return static_cast<int>(std::trunc(m_control.GetPosition() * (count - 1) + 0.5));
}

void CGUISysParamDropDownList::RebuildItems()
{
    if (!m_automaticItems || GetNativeHandle() == nullptr)
        return;
    // While the flag is off, a selection change reported during the rebuild writes nothing to the
    // parameter. The former value is restored at the end, so a nested rebuild does not switch the
    // handler on too early.
    const bool wasActive = m_handler.active;
    m_handler.active = false;
    const int count = m_control.GetZoomedPositionsCount();
    if (count > 0)
    {
        // Emptied before the checks below, so missing info or too many positions leaves an empty
        // list, not a stale one.
        RemoveAllItems();
        const Objects::IConstParamInfo* const info =
            m_textViewer.GetParam() != nullptr ? m_control.GetParamInfo() : nullptr;
        if (info != nullptr && count <= kMaxItems)
        {
            // The texts are formatted from a scratch parameter with the same info, so the real one
            // keeps its value.
            Objects::CCaptureParam scratch;
            scratch.GetWritableInfo().Copy(*info);
            ReserveItems(count, 128);
            // A single item stands for position 0.
            const double step = count > 1 ? 1.0 / (count - 1) : 0.0;
            for (int i = 0; i < count; ++i)
            {
                scratch.SetValue(m_control.PositionToValue(i * step));
                char* text = nullptr;
                m_textViewer.GetDataToText().Convert(scratch, &text);
                // The caller owns the converted text. A null text still adds an empty item, which
                // keeps indices in line with positions.
                const std::unique_ptr<char[]> owned(text);
                AddItem(owned ? owned.get() : "");
            }
            SetSelectedIndex(ItemOfPosition(count));
        }
    }
    m_handler.active = wasActive;
}

void CGUISysParamDropDownList::Invalidate()
{
    if (GetNativeHandle() != nullptr)
    {
        // Counts the items in the list, not the parameter's positions, so items added by hand are
        // selected correctly too.
        const int count = GetItemCount();
        if (count > 0)
            SetSelectedIndex(ItemOfPosition(count));
    }
    CDropDownListWidgetBase::Invalidate();
}

// A confirmation without a change (the same item picked again) is followed
// by no change notification, so the gesture is the write alone.
void CGUISysParamDropDownList::CEventsHandler::OnSelectionEndOk() {}

void CGUISysParamDropDownList::CEventsHandler::OnSelectionChange(std::int32_t index)
{
    if (!active)
        return;
    const int count = m_list.GetItemCount();
    if (count <= 0)
        return;
    Controls::CParamControl& control = m_list.m_control;
    // Item 3 of 5 writes 3 / 4 = 0.75, which ItemOfPosition turns back into 3.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { control.BeginCapture(); },
        [&] { control.SetPosition(count > 1 ? static_cast<double>(index) / (count - 1) : 0.0); },
        [&] { control.EndCapture(); });
}

void CGUISysParamDropDownList::CEventsHandler::OnSelectionEndCancel() {}

} // namespace Orvik::DataModel::GUIWidgets
