#pragma once

#include "scripting/binding/AngelScript.h"

#include <cstddef>

namespace Orvik::AngelScriptEngine
{
// The type "XmlNode" with its kinds, and XmlParse, XmlParseFile, XmlWrite
// and XmlWriteFile. Needs the string, array and dictionary types.
int RegisterXMLScriptAPI(asIScriptEngine& engine);

// The bytes XmlParseFile reads at most.
constexpr std::size_t kMaxXmlFileBytes = std::size_t(16) << 20;
} // namespace Orvik::AngelScriptEngine
