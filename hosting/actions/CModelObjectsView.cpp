/*
 * Passes a name look-up on to the model; a null name finds nothing.
 */
#include "hosting/actions/CModelObjectsView.h"

#include "skin/model/IAppModelConnect.h"

namespace Orvik::Audio::PluginHost
{
Runtime::IDynamicObject* CModelObjectsView::Find(const char* name) const
{
    return name != nullptr ? m_model.FindModelObject(name) : nullptr;
}
} // namespace Orvik::Audio::PluginHost
