/*
 * Carries elements from their start and end events to their handlers. OnStartElement and
 * OnEndElement check the stop flag and the nesting; StartElementStep and EndElementStep then
 * choose by mode: record the element for REPEAT or TEMPLATE, take its tag as a name for DEFINE or
 * UNDEFINE, or resolve aliases, variables and template uses and dispatch it. A failing handler
 * clears m_parseResult but lets the parse go on, while Stop also sets m_stopped, which makes both
 * events refuse further elements; Reset clears it. Reset prepares a parse, Clear drops what was
 * built up, and TakeMarks with UnwindTo bring the stacks back after an abandoned document.
 */
#include "skin/parser/CSkinParser.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/core/TextUtilities.h"
#include "skin/parser/IBuildTimeScriptEngine.h"
#include "skin/parser/XercesPlatform.h"

#include <algorithm>
#include <cstring>

namespace Orvik::AppEngine
{
// The initializers depend on the member order in the class: m_log points at m_messages, and
// m_state and m_repeatRecorder are built from m_log. With a null client log m_log stays null,
// which is what Log tests.
CSkinParser::CSkinParser(Core::IMessageLog* log)
    : m_messages(log), m_log(log != nullptr ? &m_messages : nullptr), m_state(m_log),
      m_fileExistsCache(kInitialBuckets),
      m_resolvedPaths(kInitialBuckets), m_repeatRecorder(m_log, "REPEAT", "")
{
    EnsureXmlLibraryInitialized();
    if (const BuildTimeScriptEngineMaker maker = GetBuildTimeScriptEngineMaker())
    {
        m_scriptEngine.reset(maker());
    }
    RegisterDirectives();
}

CSkinParser::~CSkinParser()
{
    // Replays refer to the templates; they go first.
    m_scopes.clear();
    m_templateInstances.clear();
}

// A directive's position here is also its bit in m_directiveStarts and m_directiveEnds. AcceptEnd
// makes the end tag count as found, so it is not offered to m_elementHandlers; a null end leaves
// the bit clear and the tag is.
const CSkinParser::SDirective CSkinParser::kDirectives[kDirectiveCount] = {
    {"INCLUDE", &CSkinParser::OnInclude, &CSkinParser::AcceptEnd},
    {"INCLUDE_ONCE", &CSkinParser::OnIncludeOnce, &CSkinParser::AcceptEnd},
    {"DEFINE", &CSkinParser::OnDefineStart, &CSkinParser::OnDefineEnd},
    {"UNDEFINE", &CSkinParser::OnUndefineStart, &CSkinParser::OnUndefineEnd},
    {"TEMPLATE", &CSkinParser::OnTemplateStart, &CSkinParser::OnTemplateEnd},
    {"TEMPLATE_UNLOAD", &CSkinParser::OnTemplateUnload, nullptr},
    {"VARIABLE", &CSkinParser::OnVariable, &CSkinParser::AcceptEnd},
    {"LOCAL_VARIABLE", &CSkinParser::OnLocalVariable, &CSkinParser::AcceptEnd},
    {"REPEAT", &CSkinParser::OnRepeatStart, &CSkinParser::OnRepeatEnd},
};

std::size_t CSkinParser::FindDirective(std::string_view tag)
{
    std::size_t index = 0;
    while (index < kDirectiveCount && kDirectives[index].tag != tag)
    {
        ++index;
    }
    return index;
}

const CSkinParser::SDirective* CSkinParser::FindDirectiveInUse(std::string_view tag,
                                                              const std::bitset<kDirectiveCount>& inUse)
{
    const std::size_t index = FindDirective(tag);
    return index < kDirectiveCount && inUse.test(index) ? &kDirectives[index] : nullptr;
}

bool CSkinParser::RegisterStartElementHandler(const char* tag, StartHandler handler)
{
    if (tag == nullptr || !handler)
    {
        return false;
    }
    // A handler registered for a directive's tag hides the directive, because the dispatch looks
    // in this map first. The directive's bit stays set all the same.
    m_startHandlers.insert_or_assign(std::string(tag),
                                     std::make_shared<const StartHandler>(std::move(handler)));
    return true;
}

bool CSkinParser::RegisterEndElementHandler(const char* tag, EndHandler handler)
{
    if (tag == nullptr || !handler)
    {
        return false;
    }
    m_endHandlers.insert_or_assign(std::string(tag), std::make_shared<const EndHandler>(std::move(handler)));
    return true;
}

void CSkinParser::UnregisterStartElementHandler(const char* tag)
{
    if (tag != nullptr)
    {
        const auto found = m_startHandlers.find(std::string_view(tag));
        if (found != m_startHandlers.end())
        {
            m_startHandlers.erase(found);
        }
        // The directive of that name goes out of use too: after a client's own INCLUDE handler is
        // unregistered, the built-in one does not come back until RegisterDirectives runs.
        if (const std::size_t directive = FindDirective(tag); directive < kDirectiveCount)
        {
            m_directiveStarts.reset(directive);
        }
    }
}

void CSkinParser::UnregisterEndElementHandler(const char* tag)
{
    if (tag != nullptr)
    {
        const auto found = m_endHandlers.find(std::string_view(tag));
        if (found != m_endHandlers.end())
        {
            m_endHandlers.erase(found);
        }
        // Only the end bit is cleared; the directive's start handler stays in use.
        if (const std::size_t directive = FindDirective(tag); directive < kDirectiveCount)
        {
            m_directiveEnds.reset(directive);
        }
    }
}

void CSkinParser::ClearHandlers()
{
    m_startHandlers.clear();
    m_endHandlers.clear();
    m_directiveStarts.reset();
    m_directiveEnds.reset();
    m_elementHandlers = nullptr;
}

// Puts the directives back in use and removes client handlers registered for their tags, since
// those would be found first. Handlers for other tags stay.
void CSkinParser::RegisterDirectives()
{
    for (std::size_t index = 0; index < kDirectiveCount; ++index)
    {
        const SDirective& directive = kDirectives[index];
        if (const auto found = m_startHandlers.find(directive.tag); found != m_startHandlers.end())
        {
            m_startHandlers.erase(found);
        }
        if (const auto found = m_endHandlers.find(directive.tag); found != m_endHandlers.end())
        {
            m_endHandlers.erase(found);
        }
        m_directiveStarts.set(index);
        // A directive without an end handler must keep its bit clear, or DispatchEndElement would
        // call through a null member pointer.
        m_directiveEnds.set(index, directive.end != nullptr);
    }
}

// Handlers set with SetElementHandlers are dropped here as well, so a client has to set them
// again.
void CSkinParser::ResetHandlers()
{
    ClearHandlers();
    RegisterDirectives();
}

void CSkinParser::SetRootElementName(const char* name)
{
    m_rootElementName = name != nullptr ? name : "";
}

void CSkinParser::SetAllowedFolders(const System::CAllowedFolders& folders)
{
    m_clientFolders = folders;
    m_state.allowedFolders = folders;
}

// Goes through m_messages when there is a log, so during a parse a repeated text is counted and
// not written again.
void CSkinParser::Log(int level, const std::string& text) const
{
    if (m_log != nullptr)
    {
        m_log->Log(level, text.c_str(), 0);
    }
}

// Callers return its result directly, which is why it always returns false. m_stopped is tested
// first, so a second stop of the same parser does not ask the budget for the report again.
bool CSkinParser::Stop(const std::string& text)
{
    // One error per build: a parser of the same build that stops later
    // (the one that started this one, the next item) says nothing more.
    if (!m_stopped && GetBuildBudget().TakeStopReport())
    {
        // LogAlways keeps this message out of the counting, so it is written even when the limit
        // on different texts has been reached.
        m_messages.LogAlways(Core::IMessageLog::ErrorLevel,
                             "Line " + std::to_string(GetCurrentLine()) + ": " + text);
    }
    m_stopped = true;
    m_parseResult = false;
    return false;
}

CBuildBudget& CSkinParser::GetBuildBudget()
{
    const CBuildScope* scope = CBuildScope::Current();
    return scope != nullptr ? scope->GetBudget() : m_ownBudget;
}

// Called for elements that are dispatched or go to the content recorder, not for those stored by
// REPEAT, TEMPLATE or DEFINE. The usage is raised before the budget is asked, so the element that
// is refused is included in it.
bool CSkinParser::CountElementHandedOn()
{
    ++m_usage.elementsHandedOn;
    if (!GetBuildBudget().TakeElement())
    {
        return Stop("more than " + std::to_string(GetBuildBudget().GetElementBound()) +
                    " elements after expansion; the parse stops.");
    }
    return true;
}

// Works in two passes: new values are collected while the iterators run and set only afterwards,
// so the attributes do not change under an iterator. Callers must check m_substitutionBudget
// afterwards, because this method reports nothing itself.
void CSkinParser::SubstituteGlobals(Containers::INamedAttributes& attributes)
{
    // Most elements hold no reference: one look at the values settles it.
    bool referenced = false;
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.GetValues());
        for (values->Reset(); !values->IsDone() && !referenced; values->Next())
        {
            referenced = values->GetValue() != nullptr && std::strchr(values->GetValue(), '$') != nullptr;
        }
    }
    if (!referenced)
    {
        return;
    }
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.GetValues());
    std::vector<std::pair<std::string, std::string>> changed;
    std::string text;
    // The two iterators move in step, which relies on names and values coming in the same order.
    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
    {
        if (values->GetValue() == nullptr || std::strchr(values->GetValue(), '$') == nullptr)
        {
            continue;
        }
        text = values->GetValue();
        if (AppEngine::SubstituteVariables(m_state.variables, text, '$', &m_substitutionBudget))
        {
            // Moving the text out is fine, as the next round assigns it anew before use.
            changed.emplace_back(names->GetValue(), std::move(text));
        }
    }
    for (const auto& [name, value] : changed)
    {
        attributes.SetAttribute(name.c_str(), value.c_str());
    }
}

bool CSkinParser::OnStartElement(const char* tag, Containers::INamedAttributes& attributes)
{
    if (m_stopped)
    {
        return false;
    }
    // Exactly kMaxNesting open elements are accepted; the next one stops the parse. The count is
    // kept apart from m_depth, which elements recorded for a template or REPEAT do not raise.
    if (++m_nesting > SkinParserLimits::kMaxNesting)
    {
        return Stop("elements nested deeper than " + std::to_string(SkinParserLimits::kMaxNesting) +
                    " levels; the parse stops.");
    }
    m_usage.deepestNesting = std::max(m_usage.deepestNesting, m_nesting);
    return StartElementStep(tag, attributes, 0);
}

bool CSkinParser::OnEndElement(const char* tag)
{
    // A refused start leaves m_nesting raised; the end tags that follow the stop return here and
    // do not lower it.
    if (m_stopped)
    {
        return false;
    }
    --m_nesting;
    return EndElementStep(tag, 0);
}

// Sets stop when the element must not be handled further. With the root name SKIN, a first element
// MODEL is refused, and so is any SKIN after the first element. An alias passes here again with
// its base type, so an alias of SKIN further down is refused too.
bool CSkinParser::StartRootRule(const char* tag, Containers::INamedAttributes& attributes, bool& stop)
{
    stop = false;
    if (m_rootElementName.empty())
    {
        return true;
    }
    if (m_rootSeen)
    {
        if (m_rootElementName == tag)
        {
            Log(Core::IMessageLog::ErrorLevel,
                "Invalid file: '" + m_rootElementName + "' is reserved for root element");
            stop = true;
            return false;
        }
        return true;
    }
    m_rootSeen = true;
    if (m_rootElementName != tag)
    {
        Log(Core::IMessageLog::ErrorLevel, "Invalid file: root element must be '" + m_rootElementName + "'");
        stop = true;
        return false;
    }
    std::unique_ptr<char[]> script(
        attributes.GetPathValue("build_time_script_include", m_state.currentDirectory.c_str()));
    if (script != nullptr && script[0] != 0)
    {
        // Neither a missing engine nor a missing script file fails the root element: both are
        // logged and the document is read on.
        if (m_scriptEngine == nullptr)
        {
            Log(Core::IMessageLog::WarningLevel,
                std::string("build_time_script_include: no build-time script "
                            "engine is installed; '") +
                    script.get() + "' is not loaded.");
        }
        else if (!FileExists(script.get()))
        {
            Log(Core::IMessageLog::ErrorLevel, std::string(script.get()) + ": file does not exist");
        }
        else
        {
            // The engine is initialized before it gets the folders, and it gets the folders before
            // the script, so the script is added with the current ones in place.
            IBuildTimeScriptEngine* const engine = PrepareScriptEngine();
            engine->SetAllowedFolders(m_state.allowedFolders);
            engine->AddScriptFile(script.get(), m_log);
            engine->Build(m_log);
        }
    }
    return true;
}

// The modes are tested in a fixed order. REPEAT recording comes first, so directives inside a
// REPEAT body are stored and not carried out at once. aliasSteps counts the aliases already
// resolved for this element; the outer call passes 0.
bool CSkinParser::StartElementStep(const char* tag, Containers::INamedAttributes& attributes, int aliasSteps)
{
    bool result = true;
    if (m_repeatRecording)
    {
        m_repeatRecorder.StartElement(tag, attributes);
    }
    else if (m_defineMode)
    {
        // Raised even for a refused name, because the end tag lowers the depth without knowing
        // whether the definition was accepted.
        ++m_depth;
        // A name is reserved when a registered start handler, a directive in use or the element
        // handlers would take it.
        if (m_startHandlers.find(std::string_view(tag)) != m_startHandlers.end() ||
            FindDirectiveInUse(tag, m_directiveStarts) != nullptr ||
            (m_elementHandlers != nullptr && m_elementHandlers->HasStart(tag)))
        {
            Log(Core::IMessageLog::ErrorLevel,
                std::string(tag) + ": you cannot redefine reserved elements. Please choose another name for "
                                   "your definition");
            result = false;
        }
        else
        {
            SubstituteGlobals(attributes);
            if (m_substitutionBudget.IsExceeded())
            {
                return Stop("substituted variables passed their bound; the parse stops.");
            }
            m_state.definitions.Define(tag, attributes);
        }
    }
    else if (m_templateMode)
    {
        // The attributes are passed as written, before any global substitution, so their
        // references are still there in the recorded template.
        m_state.templates.StartElement(tag, attributes);
    }
    else if (m_undefineMode)
    {
        // The tag names the definition to remove; its attributes are not looked at.
        ++m_depth;
        m_state.definitions.RemoveDefinition(tag);
    }
    else
    {
        bool stop = false;
        result = StartRootRule(tag, attributes, stop);
        if (!stop)
        {
            if (const char* base = m_state.definitions.ApplyDefinition(tag, attributes))
            {
                // The bound ends a cycle: with A defined as B and B as A, each call adds one step
                // until kMaxAliasSteps is reached.
                if (aliasSteps >= SkinParserLimits::kMaxAliasSteps)
                {
                    return Stop(std::string(tag) + ": more than " +
                                std::to_string(SkinParserLimits::kMaxAliasSteps) +
                                " aliases in a chain; the parse stops.");
                }
                // Copied because base comes from the definitions, and a handler run by the nested
                // step, such as INCLUDE, can change them.
                const std::string baseType = base;
                // The nested step has already put a failure into m_parseResult, so its return
                // value is not needed for the result of the parse.
                StartElementStep(baseType.c_str(), attributes, aliasSteps + 1);
                return true;
            }
            // Reached only when the tag is no alias, so the attributes are substituted once at the
            // end of an alias chain, not at each step.
            SubstituteGlobals(attributes);
            if (m_substitutionBudget.IsExceeded())
            {
                return Stop("substituted variables passed their bound; the parse stops.");
            }
            // Tested before the content recorder, so a template used inside recorded content is
            // started as a template use and not recorded under its own tag.
            if (IParsedTemplate* used = m_state.templates.GetTemplates().Find(tag))
            {
                result = StartTemplateUse(tag, *used, attributes);
            }
            else if (m_contentRecorder != nullptr && m_recordingDepth >= 0)
            {
                if (!CountElementHandedOn())
                {
                    return false;
                }
                // Counts the recorded elements still open, so that EndElementStep can tell their
                // end tags from that of the element around them.
                ++m_recordingDepth;
                m_contentRecorder->StartElement(tag, attributes);
            }
            else
            {
                if (!CountElementHandedOn())
                {
                    return false;
                }
                // Raised before the start handler and lowered after the end handler, so both run
                // at the element's own level.
                ++m_depth;
                bool found = false;
                result = DispatchStartElement(tag, attributes, found);
            }
        }
    }
    // One failure is remembered for the whole parse: later successes cannot set the result back to
    // true.
    m_parseResult = m_parseResult && result;
    return result;
}

// Mirrors StartElementStep, but must also recognize the end tag that closes a mode. In DEFINE and
// UNDEFINE modes no alias is looked up: a child BOX of DEFINE has just defined BOX, and its end
// tag would otherwise be taken for a use of that alias.
bool CSkinParser::EndElementStep(const char* tag, int aliasSteps)
{
    const std::string_view name(tag);
    bool result = true;
    // The recorder takes end tags until one node is left open or a REPEAT end arrives at nesting
    // 0. That tag falls through to the branches below, so that OnRepeatEnd can run; the end of a
    // nested REPEAT is recorded. TEMPLATE follows the same pattern.
    if (m_repeatRecording && m_repeatRecorder.GetOpenNodeCount() != 1 &&
        !(name == "REPEAT" && m_repeatRecorder.GetNesting() == 0))
    {
        m_repeatRecorder.EndElement(tag);
    }
    else if (m_templateMode && !m_repeatRecording && m_state.templates.GetOpenNodeCount() != 1 &&
             !(name == "TEMPLATE" && m_state.templates.GetNesting() == 0))
    {
        m_state.templates.EndElement(tag);
    }
    else if (const char* base =
                 m_defineMode || m_undefineMode ? nullptr : m_state.definitions.GetBaseType(tag))
    {
        if (aliasSteps >= SkinParserLimits::kMaxAliasSteps)
        {
            return Stop(std::string(tag) + ": more than " + std::to_string(SkinParserLimits::kMaxAliasSteps) +
                        " aliases in a chain; the parse stops.");
        }
        const std::string baseType = base;
        EndElementStep(baseType.c_str(), aliasSteps + 1);
    }
    // In DEFINE and UNDEFINE modes an end tag named like a template is no
    // template use's end: its start recorded no instance.
    else if (!m_defineMode && !m_undefineMode && m_state.templates.GetTemplates().Find(tag) != nullptr)
    {
        EndTemplateUse();
    }
    else if (m_contentRecorder != nullptr && m_recordingDepth > 0)
    {
        // At depth 0 the end tag belongs to the element around the recorded content, so it goes on
        // to the dispatch and its own end handler.
        --m_recordingDepth;
        m_contentRecorder->EndElement(tag);
    }
    else
    {
        // Inside DEFINE and UNDEFINE only the directive's own end tag is dispatched. The children
        // were names, not elements with handlers, so their ends just lower the depth.
        if (!(m_defineMode && name != "DEFINE") && !(m_undefineMode && name != "UNDEFINE"))
        {
            bool found = false;
            result = DispatchEndElement(tag, found);
        }
        --m_depth;
        PopLocalVariables();
    }
    m_parseResult = m_parseResult && result;
    return result;
}

// Looks for a registered handler, then a directive in use, then the element handlers. An unknown
// tag is not a failure: found is false, the result is true and at most a message is logged.
bool CSkinParser::DispatchStartElement(const char* tag, Containers::INamedAttributes& attributes, bool& found)
{
    const auto handler = m_startHandlers.find(std::string_view(tag));
    if (handler == m_startHandlers.end())
    {
        if (const SDirective* directive = FindDirectiveInUse(tag, m_directiveStarts))
        {
            found = true;
            return (this->*directive->start)(attributes);
        }
        found = false;
        if (m_elementHandlers != nullptr)
        {
            // When the element handlers do not know the tag, their result is ignored and the tag
            // counts as unknown.
            const bool result = m_elementHandlers->Start(tag, attributes, found);
            if (found)
            {
                return result;
            }
        }
        if (m_warnOnTagsWithoutHandler)
        {
            Log(Core::IMessageLog::InfoLevel, std::string("Skipping '") + tag + "': unknown tag");
        }
        return true;
    }
    found = true;
    const std::shared_ptr<const StartHandler> run = handler->second;
    return (*run)(attributes);
}

bool CSkinParser::DispatchEndElement(const char* tag, bool& found)
{
    const auto handler = m_endHandlers.find(std::string_view(tag));
    if (handler == m_endHandlers.end())
    {
        if (const SDirective* directive = FindDirectiveInUse(tag, m_directiveEnds))
        {
            found = true;
            return (this->*directive->end)();
        }
        found = false;
        // No message for a missing end handler: many tags have only a start handler, and unknown
        // tags were reported at their start.
        return m_elementHandlers == nullptr || m_elementHandlers->End(tag, found);
    }
    found = true;
    const std::shared_ptr<const EndHandler> run = handler->second;
    return (*run)();
}

// Clears what belongs to a single parse but keeps the definitions, templates and variables in
// m_state, which Clear removes.
bool CSkinParser::Reset()
{
    m_repeatRecorder.Clear();
    m_repeatCount = 0;
    m_repeatStart = 0;
    m_repeatIndexList.clear();
    m_repeatIndexName.clear();
    m_repeatRecording = false;
    m_includedOnce.clear();
    m_rootSeen = false;
    m_defineMode = false;
    m_undefineMode = false;
    m_templateMode = false;
    m_depth = 0;
    m_parseResult = true;
    // The answers of the file system hold for one parse: a file added or
    // removed before the next one is seen.
    m_fileExistsCache.clear();
    m_derivedFiles.Clear();
    m_resolvedPaths.clear();
    m_substitutionBudget.Clear();
    m_usage = CSkinParserUsage();
    m_documentsBeingRead.clear();
    m_documentNesting = 0;
    m_nesting = 0;
    m_stopped = false;
    // A bound given to SetElementBound takes effect here, not in a parse that is already running.
    m_ownBudget = CBuildBudget(m_elementBound);
    // From here on repeated messages are counted; Clear ends this with Flush, so a Reset without a
    // later Clear leaves the counts unwritten.
    m_messages.Start();
    // Most skins run no build-time script: the engine starts on first use.
    m_scriptEngineReady = false;
    SetPredefinedVariables();
    return true;
}

// Scopes go before the instances they point to, and instances before the templates they refer to.
// Handlers and allowed folders stay, and so do m_parseResult, m_stopped and m_usage, so the
// outcome can still be read afterwards.
bool CSkinParser::Clear()
{
    m_scopes.clear();
    m_templateInstances.clear();
    m_state.definitions.Clear();
    m_state.templates.Clear();
    m_repeatRecorder.Clear();
    m_repeatCount = 0;
    m_repeatStart = 0;
    m_repeatIndexList.clear();
    m_repeatIndexName.clear();
    m_repeatRecording = false;
    m_state.variables.Clear();
    m_includedOnce.clear();
    m_rootSeen = false;
    m_defineMode = false;
    m_undefineMode = false;
    m_templateMode = false;
    m_state.currentDirectory.clear();
    m_depth = 0;
    if (m_scriptEngine != nullptr)
    {
        m_scriptEngine->Reset();
    }
    m_scriptEngineReady = false;
    m_messages.Flush();
    return true;
}

IBuildTimeScriptEngine* CSkinParser::PrepareScriptEngine()
{
    // Init runs on the first call after Reset or Clear; later calls in the same parse get the
    // engine with its scripts still loaded.
    if (m_scriptEngine != nullptr && !m_scriptEngineReady)
    {
        m_scriptEngine->Init(m_log, true, true);
        m_scriptEngineReady = true;
    }
    return m_scriptEngine.get();
}

CSkinParser::CMarks CSkinParser::TakeMarks() const
{
    // The values must follow the order of the fields in CMarks. Neighbouring fields share a type,
    // so a swapped pair would still compile.
    return CMarks{m_templateInstances.size(),
                  m_scopes.size(),
                  m_localVariables.size(),
                  m_depth,
                  m_nesting,
                  m_contentRecorder != nullptr,
                  m_defineMode,
                  m_undefineMode,
                  m_templateMode,
                  m_repeatRecording};
}

void CSkinParser::UnwindTo(const CMarks& marks)
{
    // m_scopes holds plain pointers to the instances, so it shrinks before they are destroyed. The
    // size test matters, as resize would otherwise fill a shorter stack with null entries.
    if (m_scopes.size() > marks.scopes)
    {
        m_scopes.resize(marks.scopes);
    }
    // Popping from the back destroys the newest instance first.
    while (m_templateInstances.size() > marks.templateInstances)
    {
        m_templateInstances.pop_back();
    }
    while (m_localVariables.size() > marks.localVariables)
    {
        // Leaving the stack is not enough: the variable itself is in m_state.variables and would
        // stay visible to the documents that follow.
        m_state.variables.RemoveAttribute(m_localVariables.back().name.c_str());
        m_localVariables.pop_back();
    }
    m_depth = marks.depth;
    m_nesting = marks.nesting;
    // Only a recording begun after the marks were taken is dropped; one begun by an outer document
    // goes on. The user data is not owned, so it is only forgotten.
    if (!marks.recording && m_contentRecorder != nullptr)
    {
        m_contentRecorder.reset();
        m_recordingUserData = nullptr;
        m_recordingDepth = 0;
    }
    m_defineMode = marks.defineMode;
    m_undefineMode = marks.undefineMode;
    // TEMPLATE and REPEAT have a recorder behind their flag, so a recording begun since the marks
    // is discarded with it. The DEFINE and UNDEFINE flags above have none and are simply set back.
    if (!marks.templateMode && m_templateMode)
    {
        m_state.templates.AbandonRecording();
        m_templateMode = false;
    }
    if (!marks.repeatRecording && m_repeatRecording)
    {
        m_repeatRecorder.Clear();
        m_repeatRecording = false;
    }
}

void CSkinParser::EraseScope(IParsedTemplateInstance* instance, bool withSeparator)
{
    // The search runs from the back, so the innermost entry is taken if the instance is on the
    // stack more than once.
    const auto found = std::find(m_scopes.rbegin(), m_scopes.rend(), instance);
    if (found == m_scopes.rend())
    {
        return;
    }
    // base() of a reverse iterator points one past the element found. With the scopes A, null, B
    // and the instance B it is the end, position is B, and with withSeparator both null and B go,
    // leaving A.
    auto position = std::prev(found.base());
    if (withSeparator && position != m_scopes.begin() && *std::prev(position) == nullptr)
    {
        m_scopes.erase(std::prev(position), std::next(position));
    }
    else
    {
        m_scopes.erase(position);
    }
}
} // namespace Orvik::AppEngine
