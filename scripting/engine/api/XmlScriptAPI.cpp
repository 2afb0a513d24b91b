/*
 * Gives scripts a garbage-collected XML node type and four functions that turn text or files into
 * a tree of such nodes and back, using tinyxml2. Both readers end in ParseText and both writers go
 * through BuildDocument, so text and files follow the same conversion rules. These functions find
 * their engine through the active script context and report failure as null or false. The file
 * functions ask the engine's allowed folders before they touch the disk. At registration the node
 * type must exist before its type information is stored.
 */
#include "scripting/engine/api/XmlScriptAPI.h"

#include "scripting/addons/ScriptStringAPI.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/engine/CASEngine.h"
#include "scripting/engine/api/CXmlNode.h"
#include "scripting/engine/api/XmlScriptTypes.h"
#include "scripting/engine/api/XmlTreeConversion.h"
#include "scripting/guards/ScriptLimits.h"
#include "system/ReadBoundedFile.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Uses the generic convention because a new node needs the engine, which is taken from the call
// here and not from the active context. The reference from Create passes to the script.
void NodeFactory(asIScriptGeneric* call)
{
    *static_cast<CXmlNode**>(call->GetAddressOfReturnLocation()) = CXmlNode::Create(*call->GetEngine());
}

// Entities are processed and white space is kept.
CXmlNode* ParseText(const char* text, std::size_t length)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    CASEngine* engine = use.Wrapper();
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Empty text is a parse error in tinyxml2, so it gives null just as malformed text does.
    if (engine == nullptr || document.Parse(text, length) != tinyxml2::XML_SUCCESS)
    {
        return nullptr;
    }
    // Skips a declaration or comment ahead of the root: "<!--a--><r/>" yields the node r. Text
    // with no element passes null on and gets null back. The tree is a copy, as the document is
    // destroyed on return.
    return ToScriptTree(document.FirstChildElement(), *engine->GetEngine(), engine->GetStringTypeId());
}

CXmlNode* XmlParse(const std::string& text)
{
    return ParseText(text.data(), text.size());
}

CXmlNode* XmlParseFile(const std::string& path)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    const CASEngine* engine = use.Wrapper();
    // The folder check comes before the read, and a refused path gives the same null as a file
    // that cannot be read.
    if (engine == nullptr || !engine->GetAllowedFolders().MayRead(path.c_str()))
    {
        return nullptr;
    }
    std::vector<char> text;
    if (System::ReadBoundedFile(path.c_str(), kMaxXmlFileBytes, text) != System::EFileRead::kRead)
    {
        return nullptr;
    }
    // Passing the size means the buffer needs no terminating zero.
    return ParseText(text.data(), text.size());
}

// The declaration, then the tree; false without an engine or when the tree
// cannot be written.
bool BuildDocument(const CXmlNode& root, bool sortAttributes, tinyxml2::XMLDocument& document)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    const CASEngine* engine = use.Wrapper();
    if (engine == nullptr)
    {
        return false;
    }
    // The declaration goes in first because XML allows it only at the start. The document owns it
    // from here on.
    document.InsertEndChild(document.NewDeclaration());
    return AppendDocumentTree(root, document, sortAttributes, engine->GetStringTypeId());
}

bool XmlWrite(const CXmlNode& root, std::string& text, bool sortAttributes)
{
    tinyxml2::XMLDocument document;
    if (!BuildDocument(root, sortAttributes, document))
    {
        return false;
    }
    // Compact output has no line breaks or indentation between elements, unlike XmlWriteFile,
    // which saves with compact set to false.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    // CStrSize counts the terminating zero: "<a/>" reports 5, giving a length of 4.
    const auto length = std::size_t(printer.CStrSize() - 1);
    // Both tests come before the assignment, so a refused result leaves the caller's string as it
    // was.
    if (length > GetScriptLimits().stringLength || !AdmitStringBytes(length, length))
    {
        return false;
    }
    text.assign(printer.CStr(), length);
    return true;
}

bool XmlWriteFile(const CXmlNode& root, const std::string& path, bool sortAttributes)
{
    const CEngineRecord::CUse use(CEngineRecord::OfActiveContext());
    const CASEngine* engine = use.Wrapper();
    tinyxml2::XMLDocument document;
    // The order matters: the file is opened only once the whole tree has been built, so a refused
    // tree leaves an existing file untouched.
    return engine != nullptr && engine->GetAllowedFolders().MayWrite(path.c_str()) &&
           BuildDocument(root, sortAttributes, document) &&
           document.SaveFile(path.c_str(), false) == tinyxml2::XML_SUCCESS;
}

void NodeAddRef(CXmlNode& node)
{
    node.AddRef();
}
void NodeRelease(CXmlNode& node)
{
    node.Release();
}
// This and the four functions after it serve AngelScript's cycle collector. A node placed in its
// own childNodes never reaches a count of zero, so reference counting alone would not free it.
int NodeGetRefCount(CXmlNode& node)
{
    return node.GetRefCount();
}
void NodeSetGCFlag(CXmlNode& node)
{
    node.SetGCFlag();
}
bool NodeGetGCFlag(CXmlNode& node)
{
    return node.GetGCFlag();
}
// The object comes last to suit the calling convention used at registration; the int&in of the
// script declaration carries the engine pointer.
void NodeEnumReferences(asIScriptEngine* engine, CXmlNode& node)
{
    node.EnumReferences(engine);
}
void NodeReleaseReferences(asIScriptEngine* engine, CXmlNode& node)
{
    node.ReleaseReferences(engine);
}

int RegisterNodeType(asIScriptEngine& engine)
{
    // The enum has to exist before the property "XmlNodeType type" can be declared.
    int result = engine.RegisterEnum("XmlNodeType");
    for (const auto& [name, value] :
         {std::pair{"kXmlElement", CXmlNode::kXmlElement}, std::pair{"kXmlComment", CXmlNode::kXmlComment},
          std::pair{"kXmlText", CXmlNode::kXmlText}})
    {
        result = std::min(result, engine.RegisterEnumValue("XmlNodeType", name, value));
    }
    // The size is 0 because a reference type is allocated by its factory, not by the engine.
    result = std::min(result, engine.RegisterObjectType("XmlNode", 0, asOBJ_REF | asOBJ_GC));
    result = std::min(result, engine.RegisterObjectBehaviour("XmlNode", asBEHAVE_FACTORY, "XmlNode@ f()",
                                                             asFUNCTION(NodeFactory), asCALL_GENERIC));
    const struct
    {
        asEBehaviours behaviour;
        SScriptFunction function;
    } behaviours[] = {
        {asBEHAVE_ADDREF, {"void f()", ORVIK_SCRIPT_OBJ_LAST(NodeAddRef)}},
        {asBEHAVE_RELEASE, {"void f()", ORVIK_SCRIPT_OBJ_LAST(NodeRelease)}},
        {asBEHAVE_GETREFCOUNT, {"int f()", ORVIK_SCRIPT_OBJ_LAST(NodeGetRefCount)}},
        {asBEHAVE_SETGCFLAG, {"void f()", ORVIK_SCRIPT_OBJ_LAST(NodeSetGCFlag)}},
        {asBEHAVE_GETGCFLAG, {"bool f()", ORVIK_SCRIPT_OBJ_LAST(NodeGetGCFlag)}},
        {asBEHAVE_ENUMREFS, {"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(NodeEnumReferences)}},
        {asBEHAVE_RELEASEREFS, {"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(NodeReleaseReferences)}},
    };
    for (const auto& [behaviour, function] : behaviours)
    {
        result = std::min(result, RegisterBehaviour(engine, "XmlNode", behaviour, function));
    }
    result = std::min(result,
                      engine.RegisterObjectProperty("XmlNode", "XmlNodeType type", asOFFSET(CXmlNode, type)));
    result =
        std::min(result, engine.RegisterObjectProperty("XmlNode", "string name", asOFFSET(CXmlNode, name)));
    // The & tells AngelScript that the member holds a pointer to follow. Scripts can change the
    // contents of the dictionary and the child array but cannot put another container in their
    // place.
    result = std::min(result, engine.RegisterObjectProperty("XmlNode", "dictionary& attributes",
                                                            asOFFSET(CXmlNode, attributes)));
    return std::min(result, engine.RegisterObjectProperty("XmlNode", "array<XmlNode@>& childNodes",
                                                          asOFFSET(CXmlNode, childNodes)));
}
} // namespace

int RegisterXMLScriptAPI(asIScriptEngine& engine)
{
    int result = RegisterNodeType(engine);
    // Looks up "XmlNode" and its array by name, so it can succeed only after RegisterNodeType. A
    // failure is merged into the result and the functions are still registered.
    if (!SXmlScriptTypes::Store(engine))
    {
        result = std::min(result, int(asERROR));
    }
    return std::min(
        result,
        RegisterGlobalFunctions(
            engine,
            {
                {"XmlNode@ XmlParseFile(const string& file)", ORVIK_SCRIPT_FUNCTION(XmlParseFile)},
                {"XmlNode@ XmlParse(const string& str)", ORVIK_SCRIPT_FUNCTION(XmlParse)},
                {"bool XmlWriteFile(const XmlNode& in xml,const string& file,bool sortAttributes=false)",
                 ORVIK_SCRIPT_FUNCTION(XmlWriteFile)},
                {"bool XmlWrite(const XmlNode& in xml,string& out str,bool sortAttributes=false)",
                 ORVIK_SCRIPT_FUNCTION(XmlWrite)},
            }));
}
} // namespace Orvik::AngelScriptEngine
