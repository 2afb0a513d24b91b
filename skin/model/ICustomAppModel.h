#pragma once

namespace Orvik::AppEngine
{
class ICustomActionFactory;

// What a component may add to a model being built: its own action types and
// SKML variables. Implemented by the skin model factory and by the plug-in's
// GUI controller, which passes them on.
class ICustomAppModel
{
public:
    // False for an empty or taken name; a refused factory is deleted when owned.
    virtual bool AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned) = 0;
    // Copies both; a later value replaces an earlier one.
    virtual void SetVariable(const char* name, const char* value) = 0;
    virtual ~ICustomAppModel() = default;
};
} // namespace Orvik::AppEngine
