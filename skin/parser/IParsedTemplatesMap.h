#pragma once

#include "foundation/serialization/ISerializable.h"

namespace Orvik::AppEngine
{
class IParsedTemplate;

// Templates by id.
class IParsedTemplatesMap : public virtual Serialization::ISerializable
{
public:
    // Null when no template has the id.
    virtual IParsedTemplate* Find(const char* id) const = 0;
    // Removes the template from the map and hands it to the caller; null
    // when there is none.
    virtual IParsedTemplate* Take(const char* id) = 0;
};
} // namespace Orvik::AppEngine
