/*
 * Turns SCRIPT elements into sections or files of the script engine and records script object
 * classes there. PreParseScript exposes the ids that a script requires; OnScript later takes the
 * code from inline text, from a file handed over by path, or from a file whose text the parser
 * substitutes first. The latter two resolve their path against the parser's current directory, and
 * code added as text gets a numbered section name.
 */
#include "skin/model/CSkinModelFactory.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/Paths.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/IScriptLoader.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
std::string CSkinModelFactory::ResolveSourcePath(const char* source) const
{
    Core::CCharString path(source != nullptr ? source : "");
    System::NormalizePath(path);
    System::MakePathAbsolute(path, m_parser->GetCurrentDirectory());
    return path.GetCString();
}

bool CSkinModelFactory::MayReadSource(const std::string& path) const
{
    if (m_parser->GetAllowedFolders().MayRead(path.c_str()))
    {
        return true;
    }
    Log(Core::IMessageLog::ErrorLevel, "Failed to load file '" + path + "'");
    return false;
}

// A path seen for the first time starts at 0 in the map and is raised before use, so "a.xml" gives
// "a.xml#1" and then "a.xml#2". The counters are kept per path.
std::string CSkinModelFactory::NextScriptSectionName(const std::string& path)
{
    return path + "#" + std::to_string(++m_scriptSections[path]);
}

bool CSkinModelFactory::PreParseScript(Containers::INamedAttributes& attributes)
{
    const char* list = attributes.GetValue("requires");
    ExposeObjects(list, nullptr);
    ExposeObjects(list, m_exposedIds);
    return true;
}

bool CSkinModelFactory::OnScript(Containers::INamedAttributes& attributes)
{
    const char* source = attributes.GetValue("src");
    const char* script = attributes.GetValue("script");
    if (source == nullptr && script == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "SCRIPT: missing mandatory src attribute.");
        return false;
    }
    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
    {
        Log(Core::IMessageLog::WarningLevel, "SCRIPT: current engine does not supports scripts.");
        return false;
    }
    if (m_parentModel != nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "cannot use SCRIPT tag inside of a collection - tag is ignored.");
        return false;
    }
    // After a pre-parse the required ids are already exposed by PreParseScript; without one it
    // must happen here, before the engine gets the code.
    if (!m_preParsed)
    {
        ExposeObjects(attributes.GetValue("requires"), m_exposedIds);
    }
    // Inline text wins when both attributes are given; an empty script attribute falls through to
    // src.
    if (script != nullptr && *script != '\0')
    {
        const std::string section = NextScriptSectionName(m_parser->GetCurrentFilePath());
        return engine->AddScriptSection(section.c_str(), script, m_log, m_parser->GetCurrentLine() - 1);
    }
    if (source == nullptr || *source == '\0')
    {
        return true;
    }
    const std::string path = ResolveSourcePath(source);
    if (!attributes.IsTrue("preprocess"))
    {
        // The engine receives just the path here, so the folder check has to come before the call.
        return MayReadSource(path) && engine->AddScriptFile(path.c_str(), m_log);
    }
    std::unique_ptr<char[]> text;
    if (!LoadModelTextFile(path.c_str(), text))
    {
        return true;
    }
    // The script is the parser's current file while its text is substituted. The model's path is
    // kept to be put back afterwards, or later inline scripts would be named and counted under the
    // script's path.
    const std::string modelFile = m_parser->GetCurrentFilePath();
    m_parser->SetCurrentFile(path.c_str());
    char* substituted = nullptr;
    m_parser->SubstituteInContext(text != nullptr ? text.get() : "", substituted);
    // Takes ownership of the array that the parser returned through the out parameter; a null
    // result is passed on as empty code.
    const std::unique_ptr<char[]> code(substituted);
    m_parser->SetCurrentFile(modelFile.c_str());
    const std::string section = NextScriptSectionName(path);
    return engine->AddScriptSection(section.c_str(), code != nullptr ? code.get() : "", m_log, 0);
}

// Without an engine there is no class to record; the element reports it as
// SCRIPT does and fails.
bool CSkinModelFactory::OnScriptObjectClass(Containers::INamedAttributes& attributes)
{
    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
    {
        Log(Core::IMessageLog::WarningLevel, "SCRIPT: current engine does not supports scripts.");
        return false;
    }
    const char* id = attributes.GetValue("object_id");
    const char* className = attributes.GetValue("class_name");
    return engine->SetObjectClass(id != nullptr ? id : "", className != nullptr ? className : "");
}
} // namespace Orvik::AppEngine
