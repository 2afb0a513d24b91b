#pragma once

#include "skin/parser/skinmodel/CLazyCompanion.h"

#include <memory>

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::DataModel::Objects
{
class CAction;
}

namespace Orvik::AppEngine
{
// An action companion (a gesture's begin or end, a reset), built on first
// demand: an enabled action running the command, named and described as
// given.
class CActionCompanion final : public CLazyCompanion
{
public:
    // Takes the command. The name and the description (null for none) are
    // literals, kept without a copy.
    CActionCompanion(Core::ICommand* command, const char* name, const char* description,
                     const DataModel::CDynamicObjectBuilder* builder);
    ~CActionCompanion() override;

protected:
    Runtime::CDynamicObject* Build() const override;

private:
    mutable std::unique_ptr<Core::ICommand> m_command;
    const char* m_name;
    const char* m_description;
    mutable std::unique_ptr<DataModel::Objects::CAction> m_action;
};
} // namespace Orvik::AppEngine
