#pragma once

#include "foundation/core/ICommand.h"

#include <string>

namespace Orvik::DataModel::Objects
{
class CParamTextEnumValueBuilderString;
}

namespace Orvik::AppEngine
{
// Makes an enumeration builder give its parameter its texts again (after the
// parameter's value format changed), keeping the out-of-bounds text the
// element gave it.
class CEnumValuesReapplyCommand : public Core::ICommand
{
public:
    // The builder is not owned; a null text stands for the builder's default.
    CEnumValuesReapplyCommand(DataModel::Objects::CParamTextEnumValueBuilderString& builder,
                              const char* outOfBoundsText);

    void Execute() override;

private:
    DataModel::Objects::CParamTextEnumValueBuilderString& m_builder;
    std::string m_outOfBoundsText;
};
} // namespace Orvik::AppEngine
