#pragma once

#include "scripting/binding/AngelScript.h"

#include <atomic>
#include <string>

namespace AngelScript
{
class CScriptArray;
class CScriptDictionary;
} // namespace AngelScript

namespace Orvik::AngelScriptEngine
{
// The script type "XmlNode": a kind, a name, an attribute dictionary and an
// array of child handles, all plain script properties. Scripts can make a
// node its own descendant, so nodes are known to the garbage collector,
// which breaks such cycles.
class CXmlNode
{
public:
    enum EType : int
    {
        kXmlElement = 0,
        kXmlComment = 1,
        kXmlText = 2,
    };

    // A new empty element with a count of 1, known to the engine's collector;
    // null when the engine has no XML API.
    static CXmlNode* Create(asIScriptEngine& engine);
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    void AddRef();
    void Release();

    // The collector's behaviours.
    int GetRefCount() const { return m_references.load(); }
    void SetGCFlag() { m_gcFlag.store(true); }
    bool GetGCFlag() const { return m_gcFlag.load(); }
    void EnumReferences(asIScriptEngine* engine);
    // Empties the attributes and the children, which frees a cycle.
    void ReleaseReferences(asIScriptEngine* engine);

    // Registered as properties, hence public fields.
    int type = kXmlElement;
    std::string name;
    CScriptDictionary* attributes;
    CScriptArray* childNodes;

private:
    CXmlNode(CScriptDictionary* attributes, CScriptArray* children);
    ~CXmlNode();

    std::atomic<int> m_references{1};
    std::atomic<bool> m_gcFlag{false};
};
} // namespace Orvik::AngelScriptEngine
