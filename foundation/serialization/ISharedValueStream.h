#pragma once

#include <memory>

namespace Orvik::Serialization
{
// A stream kept in memory that can hold an immutable value by reference
// instead of its stored form: the stream keeps the value alive, and two
// writes of the same value compare equal by identity, without reading it.
// Readers ask for the type they expect; a value of another type is not
// handed out. Files never hold such values: writers that find no such view
// on their stream write the value itself.
class ISharedValueStream
{
public:
    // Stores the value (not null) under the name with its type (a class
    // identifier, not null); false, storing nothing, otherwise.
    virtual bool WriteSharedValue(const char* name, const char* typeId,
                                  std::shared_ptr<const void> value) = 0;
    // The value stored under the name with that type; false, value left
    // alone, when there is none.
    virtual bool ReadSharedValue(const char* name, const char* typeId,
                                 std::shared_ptr<const void>& value) const = 0;
    virtual ~ISharedValueStream() = default;
};
} // namespace Orvik::Serialization
