#pragma once

#include "skin/model/CBaseCustomAction.h"
#include "skin/model/CBaseCustomActionFactory.h"
#include "skin/model/IAppModelConnect.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CEventProvider.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// An application action for the skin model suites: Connect asks for the
// identifiers of its "needs" list (';'-separated) and keeps what it was
// given; "async" "1" gives it a completion event that Complete fires.
class CFakeCustomAction : public CBaseCustomAction
{
public:
    CFakeCustomAction(std::vector<std::string> needs, bool async) : needs(std::move(needs))
    {
        if (async)
        {
            completion = std::make_unique<Core::CEventProvider>();
        }
        ++alive;
    }
    ~CFakeCustomAction() override { --alive; }

    bool Connect(IAppModelConnect& model) override
    {
        found.clear();
        for (const std::string& id : needs)
        {
            found.push_back(model.FindModelObject(id.c_str()));
        }
        if (connections != nullptr)
        {
            connections->push_back(found);
        }
        ++connects;
        logDuringConnect = GetMessageLog();
        return connectResult;
    }
    void Disconnect() override { ++disconnects; }
    Core::IEventProvider* GetCompletionEvent() override { return completion.get(); }
    void Execute() override
    {
        ++runs;
        if (onRun)
        {
            onRun();
        }
    }
    void Complete() { completion->Notify(); }

    std::vector<std::string> needs;
    std::vector<Runtime::IDynamicObject*> found;
    std::unique_ptr<Core::CEventProvider> completion;
    std::function<void()> onRun;
    // What every Connect found, kept by the factory beyond the action's life.
    std::vector<std::vector<Runtime::IDynamicObject*>>* connections = nullptr;
    Core::IMessageLog* logDuringConnect = nullptr;
    bool connectResult = true;
    int connects = 0;
    int disconnects = 0;
    int runs = 0;
    static inline int alive = 0;
};

// Makes fake actions; an element with "fail" "1" makes none. Remembers the
// last action it made. Its type counts as showing user interface when asked.
class CFakeCustomActionFactory : public CBaseCustomActionFactory
{
public:
    CFakeCustomActionFactory() { ++alive; }
    ~CFakeCustomActionFactory() override { --alive; }

    explicit CFakeCustomActionFactory(bool userInterface) : CFakeCustomActionFactory()
    {
        m_userInterface = userInterface;
    }

    ICustomActionFactory* Clone() const override { return new CFakeCustomActionFactory(m_userInterface); }
    bool ShowsUserInterface() const override { return m_userInterface; }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
    {
        if (attributes.IsTrue("fail"))
        {
            return nullptr;
        }
        std::vector<std::string> needs;
        std::string list = attributes.GetValue("needs") != nullptr ? attributes.GetValue("needs") : "";
        for (std::size_t start = 0; !list.empty() && start <= list.size();)
        {
            const std::size_t end = list.find(';', start);
            needs.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? list.size() + 1 : end + 1;
        }
        last = new CFakeCustomAction(needs, attributes.IsTrue("async"));
        last->connections = &connections;
        ++created;
        return last;
    }
    Core::IMessageLog* GetLog() const { return GetMessageLog(); }

    CFakeCustomAction* last = nullptr;
    std::vector<std::vector<Runtime::IDynamicObject*>> connections;
    int created = 0;
    static inline int alive = 0;

private:
    bool m_userInterface = false;
};
} // namespace Orvik::AppEngine::Testing
