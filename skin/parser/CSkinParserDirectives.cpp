/*
 * Carries out the directives that define, unload, use and repeat templates, and copies parser
 * state in and out. A template use runs its instance in StartTemplateUse and, if that run does not
 * finish it, again in EndTemplateUse; the m_templateInstances stack pairs the two calls. A repeat
 * is recorded first, and OnRepeatEnd then instantiates the recorded body once per index. Instances
 * run against this same parser, so nested uses and repeats share m_scopes, m_depth and the element
 * count.
 */
#include "skin/parser/CSkinParser.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/core/TextUtilities.h"

#include <algorithm>

namespace Orvik::AppEngine
{
// The flag is a bool and not a counter, so the first OnDefineEnd lowers it however many starts
// came before. The undefine pair works the same way.
bool CSkinParser::OnDefineStart(Containers::INamedAttributes&)
{
    m_defineMode = true;
    return true;
}

bool CSkinParser::OnDefineEnd()
{
    m_defineMode = false;
    return true;
}

bool CSkinParser::OnUndefineStart(Containers::INamedAttributes&)
{
    m_undefineMode = true;
    return true;
}

bool CSkinParser::OnUndefineEnd()
{
    m_undefineMode = false;
    return true;
}

bool CSkinParser::OnTemplateStart(Containers::INamedAttributes& attributes)
{
    m_templateMode = true;
    return m_state.templates.StartTemplate(attributes);
}

bool CSkinParser::OnTemplateEnd()
{
    // The result is held in a local so that the mode ends even when EndTemplate fails.
    const bool result = m_state.templates.EndTemplate();
    m_templateMode = false;
    return result;
}

// A missing id or an unknown template is no error: both return true with nothing unloaded.
bool CSkinParser::OnTemplateUnload(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("template_id");
    if (CoreUtilities::IsNullOrEmpty(id))
    {
        return true;
    }
    IParsedTemplate* unloaded = m_state.templates.GetTemplates().Find(id);
    if (unloaded == nullptr)
    {
        return true;
    }
    // Deleting a template whose instance is still in scope would leave that instance pointing at
    // freed memory. The null test is needed because StartTemplateUse pushes null entries as well.
    for (IParsedTemplateInstance* instance : m_scopes)
    {
        if (instance != nullptr && instance->GetTemplate() == unloaded)
        {
            Log(Core::IMessageLog::WarningLevel,
                "Line " + std::to_string(GetCurrentLine()) + ":'" + id +
                    ": TEMPLATE_UNLOAD directive ignored. Cannot undefine a template from within itself.");
            return true;
        }
    }
    // Take gives up the container's ownership, so the template is deleted here.
    delete m_state.templates.GetTemplates().Take(id);
    return true;
}

bool CSkinParser::StartTemplateUse(const char* tag, IParsedTemplate& used,
                                   Containers::INamedAttributes& attributes)
{
    // A use counts as an element, so that uses whose templates hand on
    // nothing are bounded too.
    if (!CountElementHandedOn())
    {
        return false;
    }
    if (used.GetInstanceCount() >= SkinParserLimits::kMaxTemplateInstances)
    {
        // An empty entry stands in for the instance that was not made, so that the matching
        // EndTemplateUse pops it and not the entry of an enclosing use.
        m_templateInstances.emplace_back();
        return Stop(std::string("Recursion detected: '") + tag +
                    " has been recursively instantiated more than 128 times.");
    }
    ++m_depth;
    std::unique_ptr<IParsedTemplateInstance> instance(used.Instantiate(attributes, *this));
    // The null entry sits just below the instance. EraseScope gets true here and in
    // EndTemplateUse, but false in RunRepeatIteration, which pushes no null entry.
    m_scopes.push_back(nullptr);
    m_scopes.push_back(instance.get());
    // True means the instance is finished and can go at once. False means it must run again in
    // EndTemplateUse, so it keeps its scope until then.
    if (instance->Run())
    {
        EraseScope(instance.get(), true);
        instance.reset();
    }
    --m_depth;
    PopLocalVariables();
    // Pushed even when null: one entry per use keeps the stack in step with the ends.
    m_templateInstances.push_back(std::move(instance));
    return true;
}

void CSkinParser::EndTemplateUse()
{
    if (m_templateInstances.empty())
    {
        return;
    }
    std::unique_ptr<IParsedTemplateInstance> instance = std::move(m_templateInstances.back());
    m_templateInstances.pop_back();
    if (instance != nullptr)
    {
        instance->Run();
        EraseScope(instance.get(), true);
    }
}

// Reads the settings and starts recording; nothing is replayed before OnRepeatEnd. A number that
// GetIntAttribute rejects counts as 0 and makes the result false, yet the body is still recorded.
bool CSkinParser::OnRepeatStart(Containers::INamedAttributes& attributes)
{
    bool result = true;
    int count = 0;
    int start = 0;
    if (!GetIntAttribute(attributes, "count", count))
    {
        count = 0;
        result = false;
    }
    if (!GetIntAttribute(attributes, "start", start))
    {
        start = 0;
        result = false;
    }
    const char* list = attributes.GetValue("index_list");
    m_repeatIndexList = list != nullptr ? list : "";
    if (list != nullptr && attributes.GetValue("count") != nullptr)
    {
        Log(Core::IMessageLog::WarningLevel, "REPEAT: index_list attribute overrides count attribute");
    }
    // Semicolons separate the entries: "a;b;c" has two of them and gives 3 iterations, and "a;"
    // gives 2, the last with an empty index. Without list text count decides, and a negative count
    // becomes 0 before the cast, which would otherwise turn it into a huge number.
    const std::size_t iterations =
        !m_repeatIndexList.empty()
            ? static_cast<std::size_t>(std::count(m_repeatIndexList.begin(), m_repeatIndexList.end(), ';')) +
                  1
            : static_cast<std::size_t>(std::max(count, 0));
    if (iterations > static_cast<std::size_t>(SkinParserLimits::kMaxRepeatIterations))
    {
        return Stop("REPEAT: more than " + std::to_string(SkinParserLimits::kMaxRepeatIterations) +
                    " iterations; the parse stops.");
    }
    m_repeatRecording = true;
    Containers::CNamedAttributes id;
    // OnRepeatEnd takes the body out under this same id.
    id.SetAttribute("id", "RepeatTemplate");
    m_repeatRecorder.StartTemplate(id);
    const char* indexName = attributes.GetValue("index_name");
    m_repeatIndexName = indexName != nullptr ? indexName : "index";
    m_repeatCount = count;
    m_repeatStart = start;
    return result;
}

// Runs the body once with the index and its position as parameters. With index name "i", start 5
// and count 3, i is 5, 6, 7 while i_seq_number is 0, 1, 2.
void CSkinParser::RunRepeatIteration(IParsedTemplate& body, const std::string& indexName,
                                     const std::string& index, int sequence)
{
    // An iteration counts as an element handed on, so that repeats of empty
    // bodies are bounded too.
    if (!CountElementHandedOn())
    {
        return;
    }
    ++m_depth;
    Containers::CNamedAttributes parameters;
    parameters.SetAttribute(indexName.c_str(), index.c_str());
    parameters.SetAttribute((indexName + "_seq_number").c_str(), std::to_string(sequence).c_str());
    std::unique_ptr<IParsedTemplateInstance> instance(body.Instantiate(parameters, *this));
    m_scopes.push_back(instance.get());
    instance->Run();
    // m_scopes holds a bare pointer, so the entry has to go before the instance is destroyed.
    EraseScope(instance.get(), false);
    instance.reset();
    --m_depth;
    PopLocalVariables();
}

bool CSkinParser::OnRepeatEnd()
{
    m_repeatRecorder.EndTemplate();
    m_repeatRecording = false;
    std::unique_ptr<IParsedTemplate> body(m_repeatRecorder.GetTemplates().Take("RepeatTemplate"));
    // The settings move to locals and the members are cleared before the body runs, because a
    // repeat started from within the body would use the same members.
    const int count = m_repeatCount;
    const long long start = m_repeatStart;
    const std::string list = m_repeatIndexList;
    const std::string indexName = m_repeatIndexName;
    m_repeatRecorder.Clear();
    m_repeatCount = 0;
    m_repeatStart = 0;
    m_repeatIndexList.clear();
    m_repeatIndexName.clear();
    if (body == nullptr)
    {
        return true;
    }
    if (!list.empty())
    {
        std::size_t begin = 0;
        // For "a;b" the first pass finds the semicolon at 1, runs "a" and moves begin to 2; the
        // second finds none, runs "b" and leaves the loop. After a trailing semicolon begin equals
        // the length, which substr accepts and answers with an empty index.
        for (int sequence = 0; !m_stopped; ++sequence)
        {
            const std::size_t end = list.find(';', begin);
            RunRepeatIteration(*body, indexName,
                               list.substr(begin, end == std::string::npos ? end : end - begin), sequence);
            if (end == std::string::npos)
            {
                break;
            }
            begin = end + 1;
        }
    }
    else
    {
        for (int i = 0; i < count && !m_stopped; ++i)
        {
            // start + i in 64 bits: it cannot overflow.
            RunRepeatIteration(*body, indexName, std::to_string(start + i), i);
        }
    }
    return true;
}

// A call made while a recording is open is ignored, and the first userData stays.
void CSkinParser::BeginRecording(void* userData)
{
    if (m_contentRecorder != nullptr)
    {
        return;
    }
    m_contentRecorder = std::make_unique<CTemplateParser>(nullptr, "", "");
    Containers::CNamedAttributes id;
    id.SetAttribute("id", "RecordedContent");
    m_contentRecorder->StartTemplate(id);
    m_recordingUserData = userData;
    m_recordingDepth = 0;
}

// Hands the recorded template to the caller, who must delete it. Without an open recording both
// the result and userData are null.
IParsedTemplate* CSkinParser::EndRecording(void*& userData)
{
    userData = nullptr;
    if (m_contentRecorder == nullptr)
    {
        return nullptr;
    }
    m_contentRecorder->EndTemplate();
    IParsedTemplate* recorded = m_contentRecorder->GetTemplates().Take("RecordedContent");
    m_contentRecorder.reset();
    userData = m_recordingUserData;
    m_recordingUserData = nullptr;
    m_recordingDepth = 0;
    return recorded;
}

// The caller owns the new state. Groups whose flag is not set stay as the constructor left them.
CSkinParserState* CSkinParser::ExportState(int flags) const
{
    auto* state = new CSkinParserState(nullptr);
    if ((flags & CSkinParserState::kFileAndFolders) != 0)
    {
        state->currentFile = m_state.currentFile;
        state->currentDirectory = m_state.currentDirectory;
        state->allowedFolders = m_state.allowedFolders;
    }
    if ((flags & CSkinParserState::kVariables) != 0)
    {
        state->variables = m_state.variables;
    }
    if ((flags & CSkinParserState::kDefinitions) != 0)
    {
        state->definitions.CopyDefinitions(m_state.definitions);
    }
    if ((flags & CSkinParserState::kTemplates) != 0)
    {
        state->templates.CopyTemplates(m_state.templates);
    }
    return state;
}

// Takes no flags: file, folders and variables are overwritten even where the exported state was
// left at its initial values.
void CSkinParser::ImportState(const CSkinParserState& state)
{
    m_state.currentFile = state.currentFile;
    m_state.currentDirectory = state.currentDirectory;
    m_state.allowedFolders = state.allowedFolders;
    m_state.variables = state.variables;
    m_state.definitions.CopyDefinitions(state.definitions);
    m_state.templates.CopyTemplates(state.templates);
}
} // namespace Orvik::AppEngine
