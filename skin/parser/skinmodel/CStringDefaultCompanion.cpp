/*
 * Presents a description's default text as a string object of its own. The constructor copies the
 * name and the current default text; Build later wraps the description's getter and event provider
 * and fills the new object's description from those copies.
 */
#include "skin/parser/skinmodel/CStringDefaultCompanion.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/runtime/CDynamicObject.h"

namespace Orvik::AppEngine
{
using DataModel::Objects::IConstStringInfo;

// info must not be null, as it is read here. If the default is "a" now and "b" later, the built
// string reads "b" while its own default stays "a".
CStringDefaultCompanion::CStringDefaultCompanion(const IConstStringInfo* info, const char* name,
                                                 const DataModel::CDynamicObjectBuilder* builder)
    : CLazyCompanion(builder), m_info(info), m_name(CoreUtilities::DuplicateString(name)),
      m_defaultText(info->GetDefaultValue() != nullptr
                        ? CoreUtilities::DuplicateString(info->GetDefaultValue())
                        : nullptr)
{
}

CStringDefaultCompanion::~CStringDefaultCompanion() = default;

Runtime::CDynamicObject* CStringDefaultCompanion::Build() const
{
    m_wrapper =
        std::make_unique<Wrapper>(const_cast<IConstStringInfo*>(m_info), &IConstStringInfo::GetDefaultValue,
                                  &m_info->GetEventProvider(), nullptr);
    DataModel::Objects::CStringInfo& description = m_wrapper->GetWritableInfo();
    description.SetName(m_name.get());
    description.SetDefaultValue(m_defaultText.get());
    return GetBuilder().CreateDynamicObject(m_wrapper.get(), false);
}
} // namespace Orvik::AppEngine
