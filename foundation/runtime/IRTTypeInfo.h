#pragma once

namespace Orvik::Runtime
{
// The run-time identity of an interface: its readable name and its GUID
// string, both static texts.
class IRTTypeInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetTypeId() const = 0;
    virtual ~IRTTypeInfo() = default;
};
} // namespace Orvik::Runtime
