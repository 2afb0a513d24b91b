#pragma once

#include "datamodel/objects/CStringInfo.h"
#include "skin/parser/skinmodel/CLazyCompanion.h"
#include "skin/parser/skinmodel/TConstCaptureValueWrapper.h"

#include <memory>

namespace Orvik::AppEngine
{
// The ".default" companion of a string, built on first demand: a string
// reading the description's default text, changing with the description. Its
// own description is named as given, with the default text the string's
// description had when the companion was made. The description is borrowed.
class CStringDefaultCompanion final : public CLazyCompanion
{
public:
    CStringDefaultCompanion(const DataModel::Objects::IConstStringInfo* info, const char* name,
                            const DataModel::CDynamicObjectBuilder* builder);
    ~CStringDefaultCompanion() override;

protected:
    Runtime::CDynamicObject* Build() const override;

private:
    using Wrapper = DataModel::TConstCaptureValueWrapper<DataModel::Objects::IConstStringInfo,
                                                         DataModel::Objects::IConstStringInfo,
                                                         DataModel::Objects::CStringInfo, const char*>;

    const DataModel::Objects::IConstStringInfo* m_info;
    std::unique_ptr<char[]> m_name;
    // Null when the default text was null.
    std::unique_ptr<char[]> m_defaultText;
    mutable std::unique_ptr<Wrapper> m_wrapper;
};
} // namespace Orvik::AppEngine
