#pragma once

#include "foundation/core/CEventProvider.h"
#include "gui/dragdrop/CEnable.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "gui/dragdrop/IDragDropSource.h"

#include <map>
#include <string>
#include <vector>

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::GUI
{
// A drag source whose formats are rendered by registered providers, with
// its dragging state and current operation as observable values.
class CDragDropSourceBase : public virtual Core::CEnable, public virtual IDragDropSource
{
public:
    // Registers the provider for each of its formats not taken yet; true when
    // it took at least one.
    bool AddDataProvider(IClipboardDataProvider* provider);
    // Run after a completed move.
    void AddPostMoveCommand(Core::ICommand* command);
    void SetAllowedOperations(int operations) { m_allowed = operations; }
    void SetDragImage(Graphics::I2DGraphics* image) { m_dragImage = image; }

    int GetOperation() const { return m_operation; }
    bool IsDragging() const { return m_dragging; }
    Core::IEventProvider& GetOperationChangedEvent() { return m_operationChanged; }
    Core::IEventProvider& GetDraggingChangedEvent() { return m_draggingChanged; }

    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override;
    bool ProvideData(System::IClipboard* target, const char* format) override;
    bool IsDragSourceAt(const Core::C2DPoint&) override { return IsEnabled(); }
    Graphics::I2DGraphics* GetDragImage() override { return m_dragImage; }
    Core::C2DPoint GetDragImageOrigin() override { return {}; }
    bool HasFormat(const char* format) override;
    int BeginDrag(const Core::C2DPoint& start, const IMouseEvent& event) override;
    bool GiveFeedback(int operation) override;
    void EndDrag(int operation) override;

private:
    void SetOperation(int operation);
    void SetDragging(bool dragging);

    std::map<std::string, IClipboardDataProvider*> m_providers;
    std::vector<Core::ICommand*> m_postMoveCommands;
    int m_operation = DragDropOperation::kNone;
    bool m_dragging = false;
    Core::CEventProvider m_draggingChanged;
    Core::CEventProvider m_operationChanged;
    Graphics::I2DGraphics* m_dragImage = nullptr;
    int m_allowed = DragDropOperation::kCopy | DragDropOperation::kMove;
};
} // namespace Orvik::GUI
