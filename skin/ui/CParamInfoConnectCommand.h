#pragma once

#include "foundation/core/TIReturnCommand.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"
#include "skin/widgets/controls/CParamViewerConfig.h"

#include <optional>
#include <string>

namespace Orvik::AppEngine
{
// Gives value display settings the description of the parameter named by an
// identifier when the skin is linked, without binding its value. A missing
// identifier or an object without a description is reported and fails.
class CParamInfoConnectCommand : public Core::TIReturnCommand<bool>
{
public:
    CParamInfoConnectCommand(const IConstAppObjectsDictionary* dictionary,
                             DataModel::Controls::CParamViewerConfig* target, const char* identifier)
        : m_dictionary(dictionary), m_target(target)
    {
        if (identifier != nullptr)
            m_identifier = identifier;
    }

    bool Execute() override
    {
        const DataModel::Objects::IConstParamInfo* info =
            m_dictionary->GetParamInfo(m_identifier ? m_identifier->c_str() : nullptr, true);
        if (info != nullptr)
            m_target->SetParamInfo(info);
        return info != nullptr;
    }

private:
    const IConstAppObjectsDictionary* m_dictionary;
    DataModel::Controls::CParamViewerConfig* m_target;
    std::optional<std::string> m_identifier;
};
} // namespace Orvik::AppEngine
