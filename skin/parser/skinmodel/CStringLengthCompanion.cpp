/*
 * Presents the length of a string as a numeric object. Build wraps CStringLength::GetLength
 * together with the given change event, fills in a fixed description and hands the wrapper to the
 * builder.
 */
#include "skin/parser/skinmodel/CStringLengthCompanion.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/CDynamicObject.h"

namespace Orvik::AppEngine
{
namespace
{
constexpr int kRealType = 2;
constexpr double kLongest = 1e16;
} // namespace

CStringLengthCompanion::CStringLengthCompanion(DataModel::IConstCaptureString* string,
                                               Core::IEventProvider* changed, const char* name,
                                               const DataModel::CDynamicObjectBuilder* builder)
    : CLazyCompanion(builder), m_length(string), m_changed(changed),
      m_name(CoreUtilities::DuplicateString(name))
{
}

CStringLengthCompanion::~CStringLengthCompanion() = default;

Runtime::CDynamicObject* CStringLengthCompanion::Build() const
{
    // The wrapper points at m_length inside this companion, so it must not outlive the companion.
    // Calling Build again would destroy the wrapper an earlier object was created from. The text
    // "abc" gives 3, and a null text gives 0.
    m_wrapper = std::make_unique<Wrapper>(&m_length, &CStringLength::GetLength, m_changed, nullptr);
    DataModel::Objects::CParamInfo& description = m_wrapper->GetWritableInfo();
    description.SetType(kRealType);
    description.SetMax(kLongest);
    description.SetMin(0.0);
    description.SetDefaultValue(0.0);
    description.SetName(m_name.get());
    return GetBuilder().CreateDynamicObject(m_wrapper.get(), false);
}
} // namespace Orvik::AppEngine
