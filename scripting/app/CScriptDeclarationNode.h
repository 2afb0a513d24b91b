#pragma once

#include <map>
#include <memory>
#include <string>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngineAngelScript
{
// One node of the object tree of a script model: named members and indexed
// elements ("[n]"), ordered by key bytes; the model object (null for a node
// that only groups others); the generalised path (indexes as "[]"); the
// script class the skin named for the path.
struct CScriptDeclarationNode
{
    std::map<std::string, std::unique_ptr<CScriptDeclarationNode>> members;
    std::map<std::string, std::unique_ptr<CScriptDeclarationNode>> elements;
    Runtime::IDynamicObject* object = nullptr;
    std::string path;
    std::string className;
    bool root = false;

    // Non-root nodes under this one.
    std::size_t CountDescendants() const;
};
} // namespace Orvik::AppEngineAngelScript
