/*
 * Stores what publishing one element needs, copying only the id, and builds and filters the names
 * under which its properties appear.
 */
#include "skin/wrappers/CElementContext.h"

#include "skin/parser/skinmodel/ISkinModelExposure.h"

#include "foundation/containers/IConstNamedAttributes.h"

namespace Orvik::AppEngine
{
CElementContext::CElementContext(ISkinModel& model, const ISkinModelExposure* exposure,
                                 CSkinModelFactory& factory,
                                 const Containers::IConstNamedAttributes& attributes, double pixelScale)
    : m_model(model), m_exposure(exposure), m_factory(factory), m_attributes(attributes),
      m_pixelScale(pixelScale)
{
    // A std::string must not be assigned null, so a missing id leaves m_id empty; FullName("x")
    // then gives ".x".
    if (const char* id = attributes.GetValue("id"))
    {
        m_id = id;
    }
}

std::string CElementContext::FullName(std::string_view property) const
{
    std::string name = m_id;
    name += '.';
    name += property;
    return name;
}

bool CElementContext::IsExposed(const std::string& name) const
{
    // The null test comes first, so no exposure list is ever dereferenced when there is none.
    return m_exposure == nullptr || m_exposure->IsExposed(name.c_str());
}
} // namespace Orvik::AppEngine
