#pragma once

#include "skin/widgets/controls/CParamControl.h"
#include "skin/widgets/controls/CParamTextViewer.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"
#include "gui/controls/CDropDownListWidgetBase.h"
#include "gui/controls/IDropDownListEventsHandler.h"

namespace Orvik::DataModel::GUIWidgets
{
// The layer's drop-down list over a parameter: item k of n stands for
// position k / (n - 1) (a single item for position 0); choosing another one
// writes it as one gesture, and the selection follows the parameter. With automatic
// items the list shows the text of every position, rebuilt when the
// positions or the text format change; more than kMaxItems positions build
// no list.
class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
{
public:
    static constexpr int kMaxItems = 4096;

    CGUISysParamDropDownList(Controls::IParamCapture* param, bool automaticItems);
    ~CGUISysParamDropDownList() override;

    Controls::CParamControl& GetControl() { return m_control; }
    Controls::CParamTextViewer& GetTextViewer() { return m_textViewer; }

    ::IDropDownListEventsHandler& GetEventsHandler() override { return m_handler; }
    bool CreateInWidget(GUI::IWidget* parent) override;
    // Selects the parameter's item, then redraws.
    void Invalidate() override;
    void RebuildItems();

private:
    class CEventsHandler : public ::IDropDownListEventsHandler
    {
    public:
        explicit CEventsHandler(CGUISysParamDropDownList& list) : m_list(list) {}
        void OnSelectionEndOk() override;
        void OnSelectionChange(std::int32_t index) override;
        void OnSelectionEndCancel() override;

        bool active = true;

    private:
        CGUISysParamDropDownList& m_list;
        // A listener of the parameter may destroy the list.
        Core::CDestroyGuard m_destroyGuard;
    };

    int ItemOfPosition(int count) const;

    Controls::CParamControl m_control;
    Controls::CParamTextViewer m_textViewer;
    Core::TCommand<CGUISysParamDropDownList> m_rebuildCommand;
    Core::TCommand<GUI::IWidgetBase> m_selectionCommand;
    CEventsHandler m_handler;
    const bool m_automaticItems;
};
} // namespace Orvik::DataModel::GUIWidgets
