/*
 * Runs an action's Connect with a link connector that lives on the stack for this call, so the
 * action must not keep a reference to it.
 */
#include "skin/model/CCustomActionConnect.h"

#include "skin/model/CLinkAppModel.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/model/ICustomAction.h"

namespace Orvik::AppEngine
{
CCustomActionConnect::CCustomActionConnect(CSkinModelFactory& context, ICustomAction& action)
    : m_context(context), m_action(action)
{
}

bool CCustomActionConnect::Execute()
{
    CLinkAppModel link(*m_context.GetLookupDictionary(), *m_context.GetOwnModel());
    Core::IMessageLog* previous = m_action.SetMessageLog(m_context.GetMessageLog());
    const bool result = m_action.Connect(link);
    // The earlier log returns whether Connect gave true or false.
    m_action.SetMessageLog(previous);
    return result;
}
} // namespace Orvik::AppEngine
