/*
 * Passes the texts to the common part and the icon with its ownership flag to the holder.
 */
#include "datamodel/objects/CActionInfo.h"

namespace Orvik::DataModel::Objects
{
CActionInfo::CActionInfo(const char* name, const char* description, const Graphics::I2DGraphics* icon,
                         bool owned)
    : CObjectInfo(name, description), m_icon(icon, owned)
{
}
} // namespace Orvik::DataModel::Objects
