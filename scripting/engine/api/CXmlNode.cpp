/*
 * Builds the nodes of a script's XML tree and lets the engine's collector free them when they form
 * a cycle. A node takes over one reference to its dictionary and one to its array, and its
 * destructor gives both back without a null check, so neither may be null by then.
 */
#include "scripting/engine/api/CXmlNode.h"

#include "scripting/addons/ScriptDictionaryAPI.h"
#include "scripting/addons/ScriptStringAPI.h"
#include "scripting/engine/api/XmlScriptTypes.h"

#include <scriptarray.h>
#include <scriptdictionary.h>

namespace Orvik::AngelScriptEngine
{
CXmlNode* CXmlNode::Create(asIScriptEngine& engine)
{
    const SXmlScriptTypes* types = SXmlScriptTypes::Of(engine);
    if (types == nullptr)
    {
        return nullptr;
    }
    CScriptDictionary* attributes = CreateHeldDictionary(engine);
    CScriptArray* children = CScriptArray::Create(types->childArray);
    if (attributes == nullptr || children == nullptr)
    {
        // One of the two may exist although the other failed.
        if (attributes != nullptr)
        {
            attributes->Release();
        }
        if (children != nullptr)
        {
            children->Release();
        }
        return nullptr;
    }
    auto* node = new CXmlNode(attributes, children);
    engine.NotifyGarbageCollectorOfNewObject(node, types->node);
    return node;
}

CXmlNode::CXmlNode(CScriptDictionary* attributes, CScriptArray* children)
    : attributes(attributes), childNodes(children)
{
}

CXmlNode::~CXmlNode()
{
    ReleaseStringBuffer(name);
    attributes->Release();
    childNodes->Release();
}

void CXmlNode::AddRef()
{
    // A cleared flag tells the collector that the node was touched after it set the flag, so the
    // node is still in use.
    m_gcFlag.store(false);
    m_references.fetch_add(1, std::memory_order_relaxed);
}

void CXmlNode::Release()
{
    m_gcFlag.store(false);
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}

void CXmlNode::EnumReferences(asIScriptEngine* engine)
{
    engine->GCEnumCallback(attributes);
    engine->GCEnumCallback(childNodes);
}

void CXmlNode::ReleaseReferences(asIScriptEngine* /*engine*/)
{
    // Only the contents go; both containers stay for the destructor to release.
    attributes->DeleteAll();
    childNodes->Resize(0);
}
} // namespace Orvik::AngelScriptEngine
