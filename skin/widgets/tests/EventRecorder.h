#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/IEventProvider.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::DataModel::Controls::Testing
{
// Counts its executions.
class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Records the names of the events it listens to, in firing order, and leaves
// them when destroyed.
class CEventRecorder
{
public:
    CEventRecorder() = default;
    CEventRecorder(const CEventRecorder&) = delete;
    CEventRecorder& operator=(const CEventRecorder&) = delete;
    ~CEventRecorder()
    {
        for (auto& [event, command] : m_listeners)
            event->RemoveAllOf(&command);
    }

    void Listen(Core::IEventProvider& event, std::string name)
    {
        m_listeners.emplace_back(&event, CNamed(this, std::move(name)));
        event.AddListener(&m_listeners.back().second);
    }

    // The names recorded since the last call, separated by spaces.
    std::string Take()
    {
        std::string text;
        for (const std::string& name : m_names)
            text += (text.empty() ? "" : " ") + name;
        m_names.clear();
        return text;
    }

private:
    class CNamed : public Core::ICommand
    {
    public:
        CNamed(CEventRecorder* owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
        void Execute() override { m_owner->m_names.push_back(m_name); }

    private:
        CEventRecorder* m_owner;
        std::string m_name;
    };

    std::list<std::pair<Core::IEventProvider*, CNamed>> m_listeners;
    std::vector<std::string> m_names;
};
} // namespace Orvik::DataModel::Controls::Testing
