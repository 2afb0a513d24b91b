#pragma once

#include "scripting/binding/AngelScript.h"

#include <tinyxml2.h>

namespace Orvik::AngelScriptEngine
{
class CXmlNode;

// The script tree of a parsed node (null for a null node); the caller owns
// the new node's reference. Depth is bounded by the parser's own limit.
CXmlNode* ToScriptTree(const tinyxml2::XMLNode* from, asIScriptEngine& engine, int stringTypeId);

// The bounds of a written tree: a path that passes a node twice (a cycle),
// or is deeper than this, or a tree with more nodes than this, is refused.
constexpr int kMaxWrittenDepth = 256;
constexpr int kMaxWrittenNodes = 1 << 20;

// Builds the document's copy of the script tree as the document's last
// child; false when the tree breaks a bound or its root converts to nothing.
bool AppendDocumentTree(const CXmlNode& root, tinyxml2::XMLDocument& document, bool sortAttributes,
                        int stringTypeId);
} // namespace Orvik::AngelScriptEngine
