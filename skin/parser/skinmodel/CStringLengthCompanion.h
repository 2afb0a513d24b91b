#pragma once

#include "datamodel/objects/CParamInfo.h"
#include "skin/parser/skinmodel/CLazyCompanion.h"
#include "skin/parser/skinmodel/CStringLength.h"
#include "skin/parser/skinmodel/TConstCaptureValueWrapper.h"

#include <memory>

namespace Orvik::AppEngine
{
// The ".length" companion of a string, built on first demand: a parameter
// reading the string's length in bytes, changing with the event given (the
// string's value change). Its description is fixed, a count from 0 named as
// given. The string and the event are borrowed.
class CStringLengthCompanion final : public CLazyCompanion
{
public:
    CStringLengthCompanion(DataModel::IConstCaptureString* string, Core::IEventProvider* changed,
                           const char* name, const DataModel::CDynamicObjectBuilder* builder);
    ~CStringLengthCompanion() override;

protected:
    Runtime::CDynamicObject* Build() const override;

private:
    using Wrapper = DataModel::TConstCaptureValueWrapper<CStringLength, DataModel::Objects::IConstParamInfo,
                                                         DataModel::Objects::CParamInfo, int>;

    mutable CStringLength m_length;
    Core::IEventProvider* m_changed;
    std::unique_ptr<char[]> m_name;
    mutable std::unique_ptr<Wrapper> m_wrapper;
};
} // namespace Orvik::AppEngine
