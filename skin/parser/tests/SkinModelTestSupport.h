#pragma once

#include "datamodel/links/IDisconnectAndPause.h"
#include "datamodel/proxies/IProxyValueUpdate.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IDestroy.h"
#include "foundation/core/IEventProvider.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// Calls seen by the doubles of one test, in order.
using CCallLog = std::vector<std::string>;

// A link that writes its pauses, disconnection and deletion to the log.
class CLoggingLink : public DataModel::IDisconnectAndPause
{
public:
    CLoggingLink(CCallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~CLoggingLink() override { m_log.push_back(m_name + ".deleted"); }
    void SetPaused(bool paused) override
    {
        this->paused = paused;
        m_log.push_back(m_name + (paused ? ".pause" : ".resume"));
    }
    void Disconnect() override { m_log.push_back(m_name + ".disconnect"); }
    bool paused = false;

private:
    CCallLog& m_log;
    std::string m_name;
};

// A proxy that writes its refreshes and switches to the log.
class CLoggingProxy : public DataModel::IProxyValueUpdate
{
public:
    CLoggingProxy(CCallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void UpdateProxyValue() override { m_log.push_back(m_name + ".update"); }
    void SetUpdateEnabled(bool enabled) override { m_log.push_back(m_name + (enabled ? ".on" : ".off")); }

private:
    CCallLog& m_log;
    std::string m_name;
};

// An owned object that writes its deletion to the log.
class CLoggingObject : public Core::IDestroy
{
public:
    CLoggingObject(CCallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~CLoggingObject() override { m_log.push_back(m_name + ".deleted"); }

private:
    CCallLog& m_log;
    std::string m_name;
};

// Counts its executions.
class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Counts the notifications of an event for its lifetime.
class CEventCounter
{
public:
    explicit CEventCounter(Core::IEventProvider& event) : m_event(event) { m_event.AddListener(&m_counter); }
    ~CEventCounter() { m_event.RemoveAllOf(&m_counter); }
    CEventCounter(const CEventCounter&) = delete;
    CEventCounter& operator=(const CEventCounter&) = delete;
    int Count() const { return m_counter.count; }

private:
    Core::IEventProvider& m_event;
    CCountingCommand m_counter;
};
} // namespace Orvik::AppEngine::Testing
