#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine
{
class ICustomWidget;

// Makes the widgets an application brings into skins under one element tag.
class ICustomWidgetFactory
{
public:
    virtual ~ICustomWidgetFactory() = default;
    // A new widget owned by the caller built from the element's attributes,
    // or null.
    virtual ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes& attributes) const = 0;
};
} // namespace Orvik::AppEngine
