#pragma once

#include "foundation/core/IDisconnect.h"
#include "skin/parser/skinmodel/IScriptLoader.h"

namespace Orvik::AppEngine
{
class IConstAppObjectsDictionary;

// The script engine of a skin model: it sees the model's objects through an
// objects dictionary and runs the model's scripts. Disconnect detaches every
// compiled script command and the script proxies of model objects; deleting
// the engine frees it.
class IAppScriptEngine : public virtual IScriptLoader, public virtual Core::IDisconnect
{
public:
    // Records the script class of an object's script object: true when the
    // identifier had no class yet, false (the first class kept) otherwise.
    virtual bool SetObjectClass(const char* objectId, const char* className) = 0;
    // Collects the dictionary's objects and generates the script declarations.
    virtual bool PrepareModel(const IConstAppObjectsDictionary& objects, Core::IMessageLog* log) = 0;
    // Attaches to the dictionary, follows its added and removed entries and
    // creates the script objects; the log may be null.
    virtual bool ConnectModel(const IConstAppObjectsDictionary& objects, Core::IMessageLog* log) = 0;
};
} // namespace Orvik::AppEngine
