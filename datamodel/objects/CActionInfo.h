/*
 * Adds an icon to the common object description, held through an ownership wrapper so that the
 * same member serves owned and borrowed icons.
 */
#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/objects/IActionInfo.h"

#include "foundation/core/TOwnership.h"
#include "foundation/graphics/I2DGraphics.h"

namespace Orvik::DataModel::Objects
{
// The description of an action: the common part (without metadata) and an
// optional icon.
class CActionInfo : public CObjectInfo, public virtual IActionInfo
{
public:
    explicit CActionInfo(const char* name = nullptr, const char* description = nullptr,
                         const Graphics::I2DGraphics* icon = nullptr, bool owned = false);
    // An owned icon has one holder, and a copied description would need a second one.
    CActionInfo(const CActionInfo&) = delete;
    CActionInfo& operator=(const CActionInfo&) = delete;

    // Null when no icon was set.
    const Graphics::I2DGraphics* GetIcon() const override { return m_icon.Get(); }
    void SetIcon(const Graphics::I2DGraphics* icon, bool owned) override { m_icon.Set(icon, owned); }

private:
    Core::TOwnership<const Graphics::I2DGraphics> m_icon;
};
} // namespace Orvik::DataModel::Objects
