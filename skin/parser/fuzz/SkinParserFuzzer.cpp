// Feeds arbitrary bytes to the skin parser as a document held in memory,
// with a handler that records every element, and to the definition and
// template readers as a stored XML data object. A parse must end, within its
// bounds, and leave the parser ready for the next one.
#include "foundation/core/IMessageLog.h"
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "skin/parser/CDefineParser.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/CSkinParserToXmlString.h"
#include "skin/parser/CTemplateParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Orvik;

class CNullLog : public Core::IMessageLog
{
public:
    void Log(int, const char*, unsigned) override {}
};

void ReadStoredForms(const std::string& text)
{
    Serialization::CXmlDataObject data("Root", Serialization::kXmlAttributes);
    if (!data.Parse(text.c_str(), text.size()))
    {
        return;
    }
    AppEngine::CDefineParser definitions(nullptr);
    definitions.DeSerialize(data);
    AppEngine::CTemplateParser templates(nullptr, "TEMPLATE", "TEMPLATE_INNER_CONTENT");
    templates.GetTemplates().DeSerialize(data);
    Serialization::CXmlDataObject again("Root", Serialization::kXmlAttributes);
    definitions.Serialize(again);
    templates.GetTemplates().Serialize(again);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runtime::RegisterFoundationClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CNullLog log;
    AppEngine::CSkinParser parser(&log);
    long elements = 0;
    const auto record = [&elements](Containers::INamedAttributes&)
    {
        ++elements;
        return true;
    };
    for (const char* tag : {"MODEL", "PARAM", "A", "B", "item"})
    {
        parser.RegisterStartElementHandler(tag, record);
        parser.RegisterEndElementHandler(tag, [] { return true; });
    }
    // LIST records its content, which is replayed after the parse into a
    // parser that writes it back as text.
    std::unique_ptr<AppEngine::IParsedTemplate> recorded;
    parser.RegisterStartElementHandler("LIST",
                                       [&parser](Containers::INamedAttributes&)
                                       {
                                           parser.BeginRecording(nullptr);
                                           return true;
                                       });
    parser.RegisterEndElementHandler("LIST",
                                     [&parser, &recorded]
                                     {
                                         void* userData = nullptr;
                                         recorded.reset(parser.EndRecording(userData));
                                         return true;
                                     });
    parser.SetRootElementName("MODEL");
    parser.ParseString(text.c_str());
    if (recorded != nullptr)
    {
        AppEngine::CSkinParserToXmlString replay(&log);
        Containers::CNamedAttributes parameters;
        parameters.SetAttribute("item", "1");
        std::unique_ptr<AppEngine::IParsedTemplateInstance> instance(
            recorded->Instantiate(parameters, replay));
        instance->Run();
    }
    if (parser.GetUsage().elementsHandedOn > AppEngine::SkinParserLimits::kMaxElements + 1 ||
        parser.GetUsage().deepestNesting > AppEngine::SkinParserLimits::kMaxNesting + 1 ||
        parser.GetUsage().formulaBytesParsed > AppEngine::SkinParserLimits::kMaxFormulaBytes)
    {
        std::abort();
    }
    // The parser is ready again: a plain document reads whole.
    elements = 0;
    if (!parser.ParseString("<MODEL><A/><B/></MODEL>") || elements != 3)
    {
        std::abort();
    }
    ReadStoredForms(text);
    return 0;
}
