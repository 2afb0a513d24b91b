#pragma once

#include "foundation/core/TIReturnCommand.h"

namespace Orvik::AppEngine
{
class CSkinModelFactory;
class ICustomAction;

// The deferred connection of an application action: at the linking stage the
// action connects to the model through a link connector, reporting to the
// build's log for the length of the call.
class CCustomActionConnect : public virtual Core::TIReturnCommand<bool>
{
public:
    // Neither is owned; the model owns the action's wrapper.
    CCustomActionConnect(CSkinModelFactory& context, ICustomAction& action);

    bool Execute() override;

private:
    CSkinModelFactory& m_context;
    ICustomAction& m_action;
};
} // namespace Orvik::AppEngine
