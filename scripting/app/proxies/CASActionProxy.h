/*
 * Lets a script run a model action through a proxy that can outlast its link to that action. Call
 * tests the pointer with the base class's Check before using it.
 */
#pragma once

#include "datamodel/objects/IConstAction.h"
#include "scripting/app/proxies/CASProxyBase.h"

namespace Orvik::AppEngineAngelScript
{
// "Ov::Action": a call runs the action, enabled or not.
class CASConstActionProxy : public CASProxyBase
{
public:
    CASConstActionProxy(CASProxySet& set, DataModel::Objects::IConstAction* action)
        : CASProxyBase(set, kActionProxy), m_action(action)
    {
    }
    // Drops only the link; the action itself is not deleted here.
    void Disconnect() override { m_action = nullptr; }

    void Call()
    {
        if (Check(m_action))
        {
            m_action->Execute();
        }
    }

private:
    DataModel::Objects::IConstAction* m_action;
};
} // namespace Orvik::AppEngineAngelScript
