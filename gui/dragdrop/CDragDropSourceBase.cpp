/*
 * Offers the formats of its registered providers and passes each data request to the one provider
 * holding that format. A drag runs from BeginDrag through GiveFeedback to EndDrag, which keep the
 * observable operation and dragging state current. Providers and commands are held as plain
 * pointers and not deleted here, so they must outlive their use by the source.
 */
#include "gui/dragdrop/CDragDropSourceBase.h"

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/core/ICommand.h"

#include <memory>

namespace Orvik::GUI
{
bool CDragDropSourceBase::AddDataProvider(IClipboardDataProvider* provider)
{
    if (provider == nullptr)
    {
        return false;
    }
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
        provider->CreateFormatsIterator());
    bool added = false;
    if (formats != nullptr)
    {
        for (formats->Reset(); !formats->IsDone(); formats->Next())
        {
            if (const char* format = formats->GetValue())
            {
                // The first provider to name a format keeps it, as emplace leaves an existing
                // entry alone. If "text" is taken, a provider of "text" and "html" gets only
                // "html" and still returns true.
                added |= m_providers.emplace(format, provider).second;
            }
        }
    }
    return added;
}

void CDragDropSourceBase::AddPostMoveCommand(Core::ICommand* command)
{
    m_postMoveCommands.push_back(command);
}

Containers::IConstValueIterator<const char*>* CDragDropSourceBase::CreateFormatsIterator()
{
    using Providers = decltype(m_providers);
    // The entry must be taken as the map's own value_type: a pair with a non-const key would bind
    // to a temporary copy, and the returned pointer would dangle.
    auto name = [](const Providers::value_type& entry) { return entry.first.c_str(); };
    return new Containers::TStdConstValueIterator<const char*, Providers, decltype(name)>(m_providers, name);
}

bool CDragDropSourceBase::ProvideData(System::IClipboard* target, const char* format)
{
    // The lookup builds a std::string from the format, which a null pointer must not reach.
    if (format == nullptr)
    {
        return false;
    }
    const auto found = m_providers.find(format);
    return found != m_providers.end() && found->second != nullptr &&
           found->second->ProvideData(target, format);
}

bool CDragDropSourceBase::HasFormat(const char* format)
{
    if (format == nullptr)
    {
        return false;
    }
    const auto found = m_providers.find(format);
    return found != m_providers.end() && found->second != nullptr;
}

int CDragDropSourceBase::BeginDrag(const Core::C2DPoint&, const IMouseEvent&)
{
    // Cleared before dragging turns on, so observers of the start do not read an earlier
    // operation.
    SetOperation(DragDropOperation::kNone);
    SetDragging(true);
    return m_allowed;
}

bool CDragDropSourceBase::GiveFeedback(int operation)
{
    SetOperation(operation);
    return false;
}

void CDragDropSourceBase::EndDrag(int operation)
{
    // Published before the commands run, so they still see the drag active with its final
    // operation. A move outside the allowed operations runs none of them. A command must not add
    // another to this source, since growing the vector would invalidate the loop.
    SetOperation(operation);
    if (operation == DragDropOperation::kMove && (m_allowed & DragDropOperation::kMove) != 0)
    {
        for (Core::ICommand* command : m_postMoveCommands)
        {
            if (command != nullptr)
            {
                command->Execute();
            }
        }
    }
    SetDragging(false);
    SetOperation(DragDropOperation::kNone);
}

void CDragDropSourceBase::SetOperation(int operation)
{
    if (operation != m_operation)
    {
        // Stored before notifying, so a handler that asks for the operation reads the new one.
        m_operation = operation;
        m_operationChanged.Notify();
    }
}

void CDragDropSourceBase::SetDragging(bool dragging)
{
    if (dragging != m_dragging)
    {
        m_dragging = dragging;
        m_draggingChanged.Notify();
    }
}
} // namespace Orvik::GUI
