#pragma once

#include "foundation/containers/INamedAttributes.h"
#include "skin/parser/CBuildBudget.h"
#include "skin/parser/CDerivedFileCache.h"
#include "skin/parser/CFormulaValueCache.h"
#include "skin/parser/CRepeatedMessageLog.h"
#include "skin/parser/CSkinParserState.h"
#include "skin/parser/IElementHandlers.h"
#include "skin/parser/IParsedTemplate.h"
#include "skin/parser/IParserElementHandler.h"
#include "skin/parser/SkinParserLimits.h"
#include "skin/parser/TextHash.h"
#include "skin/parser/VariableSubstitution.h"
#include "system/CAllowedFolders.h"
#include "system/platform/CUTF8Converter.h"

#include <xercesc/sax2/DefaultHandler.hpp>

#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
class IBuildTimeScriptEngine;

// Reads SKML documents with a hardened SAX2 reader and turns their elements
// into calls of the handlers registered by tag. On the way it carries out
// the language's directives (INCLUDE, INCLUDE_ONCE, DEFINE, UNDEFINE,
// TEMPLATE, TEMPLATE_UNLOAD, VARIABLE, LOCAL_VARIABLE, REPEAT), substitutes
// $name$ variables in attribute values, expands aliases and template uses,
// checks the root element and records content for later replay.
//
// Documents are outside data: the reader opens nothing itself (no external
// DTD, entity or schema), files are read only from the allowed folders and
// every parse is bounded (SkinParserLimits). A parser is used by one thread
// at a time.
class CSkinParser : public xercesc::DefaultHandler, public IParserElementHandler
{
public:
    using StartHandler = std::function<bool(Containers::INamedAttributes&)>;
    using EndHandler = std::function<bool()>;

    explicit CSkinParser(Core::IMessageLog* log);
    ~CSkinParser() override;
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;

    // A null tag or an empty handler registers nothing (false); a handler
    // already registered for the tag is replaced.
    bool RegisterStartElementHandler(const char* tag, StartHandler handler);
    bool RegisterEndElementHandler(const char* tag, EndHandler handler);
    template <class T>
    bool RegisterStartElementHandler(const char* tag, T* object,
                                     bool (T::*member)(Containers::INamedAttributes&))
    {
        return RegisterStartElementHandler(tag, [object, member](Containers::INamedAttributes& attributes)
                                           { return (object->*member)(attributes); });
    }
    template <class T> bool RegisterEndElementHandler(const char* tag, T* object, bool (T::*member)())
    {
        return RegisterEndElementHandler(tag, [object, member] { return (object->*member)(); });
    }
    void UnregisterStartElementHandler(const char* tag);
    void UnregisterEndElementHandler(const char* tag);
    // Handlers (not owned; null: none) for the tags without a handler
    // registered above; cleared with the registered ones.
    void SetElementHandlers(IElementHandlers* handlers) { m_elementHandlers = handlers; }
    void ClearHandlers();
    void RegisterDirectives();
    void ResetHandlers();

    // "MODEL", "SKIN", or empty for no root rule.
    void SetRootElementName(const char* name);
    void SetWarnOnTagsWithoutHandler(bool warn) { m_warnOnTagsWithoutHandler = warn; }
    // The client's folders (copied), added to each parse's own: a file parse
    // may read its top-level document's folder and everything below it; a
    // string parse reads only from the client's folders.
    void SetAllowedFolders(const System::CAllowedFolders& folders);
    const System::CAllowedFolders& GetAllowedFolders() const { return m_state.allowedFolders; }

    // Lowers the element bound of the builds this parser's parses start (a
    // parse inside another build keeps that one's), for a test that reaches
    // the bound without handing on a million elements.
    void SetElementBound(long bound) { m_elementBound = bound; }

    bool ParseFile(const char* path);
    bool ParseString(const char* text);
    // One more document inside the running parse (INCLUDE).
    bool ParseFileWithReader(const char* path);
    bool ParseBuffer(const char* text);
    bool Reset();
    bool Clear();

    const char* GetCurrentFilePath() const { return m_state.currentFile.c_str(); }
    const char* GetCurrentDirectory() const { return m_state.currentDirectory.c_str(); }
    void SetCurrentDirectory(const char* folder);
    int GetCurrentLine() const;
    const char* GetCurrentElementName() const { return m_currentElementName.c_str(); }
    void SetCurrentFile(const char* path);
    // Whether the path names a file (not a folder) that the parse may read;
    // answers are kept for the parse.
    bool FileExists(const char* path);

    // Variables and numbers.
    void SetVariable(const char* name, const char* value);
    const char* GetVariable(const char* name) const { return m_state.variables.GetValue(name); }
    static bool SubstituteVariables(const Containers::IConstNamedAttributes& source, std::string& text,
                                    const char* delimiter);
    static bool SubstituteAttributeVariables(const Containers::IConstNamedAttributes& source,
                                             Containers::INamedAttributes& attributes, const char* delimiter);
    // A new text (array new) owned by the caller: the text with the active
    // replay's parameters and then the global variables substituted.
    void SubstituteInContext(const char* text, char*& result);
    bool GetNumberAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                            double& value);
    bool GetIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, int& value);

    // File attributes; each result is a new text (array new) or null. Only
    // paths that the parse may read are returned.
    char* GetFileAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                           const char* suffix, const char* fallbackInsert);
    char* GetFileAttributeByParts(const Containers::IConstNamedAttributes& attributes,
                                  const std::vector<const char*>& parts);
    char* FindDerivedFile(const Containers::IConstNamedAttributes& attributes,
                          const std::vector<const char*>& parts);
    char* FindFileAttribute(const Containers::IConstNamedAttributes& attributes,
                            const std::vector<const char*>& parts);
    char* FindFileAttributeWithSuffix(const Containers::IConstNamedAttributes& attributes,
                                      const std::vector<const char*>& nameParts,
                                      const std::vector<const char*>& suffixParts);

    // Content recording for element handlers.
    void BeginRecording(void* userData);
    IParsedTemplate* EndRecording(void*& userData);

    // State export (flags of CSkinParserState, combinable) and import.
    CSkinParserState* ExportState(int flags) const;
    void ImportState(const CSkinParserState& state);
    const CSkinParserState& GetState() const { return m_state; }

    // The element pipeline.
    bool OnStartElement(const char* tag, Containers::INamedAttributes& attributes) override;
    bool OnEndElement(const char* tag) override;
    CSubstitutionBudget* GetSubstitutionBudget() override { return &m_substitutionBudget; }
    virtual bool DispatchStartElement(const char* tag, Containers::INamedAttributes& attributes, bool& found);
    virtual bool DispatchEndElement(const char* tag, bool& found);

    // What the last parse used of its bounds.
    const CSkinParserUsage& GetUsage() const { return m_usage; }
    // Ends the parse at a bound: logs the error with the current line (once
    // per parse) and clears the result; always false. Handlers call it for
    // the bounds they keep themselves.
    bool Stop(const std::string& text);
    bool IsStopped() const { return m_stopped; }
    // Takes the bytes of a formula text that a handler is about to parse
    // from the build's formula bound, or stops the parse (false).
    bool AdmitFormulaText(const char* text);
    // The budget of the build operation the parser is part of: the thread's
    // current one, or the parser's own outside every build.
    CBuildBudget& GetBuildBudget();

    // The reader's events.
    void setDocumentLocator(const xercesc::Locator* locator) override;
    void startElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* qualifiedName,
                      const xercesc::Attributes& attributes) override;
    void endElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* qualifiedName) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    xercesc::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId) override;
    void startDTD(const XMLCh* name, const XMLCh* publicId, const XMLCh* systemId) override;

protected:
    // Directives.
    bool OnInclude(Containers::INamedAttributes& attributes);
    bool OnIncludeOnce(Containers::INamedAttributes& attributes);
    bool OnDefineStart(Containers::INamedAttributes& attributes);
    bool OnDefineEnd();
    bool OnUndefineStart(Containers::INamedAttributes& attributes);
    bool OnUndefineEnd();
    bool OnTemplateStart(Containers::INamedAttributes& attributes);
    bool OnTemplateEnd();
    bool OnTemplateUnload(Containers::INamedAttributes& attributes);
    bool OnVariable(Containers::INamedAttributes& attributes);
    bool OnLocalVariable(Containers::INamedAttributes& attributes);
    bool OnRepeatStart(Containers::INamedAttributes& attributes);
    bool OnRepeatEnd();
    void PopLocalVariables();

private:
    // A directive's handlers; a null end handler: the element has none.
    struct SDirective
    {
        std::string_view tag;
        bool (CSkinParser::*start)(Containers::INamedAttributes&);
        bool (CSkinParser::*end)();
    };
    static constexpr std::size_t kDirectiveCount = 9;
    // One table for every parser, so that making a parser (one per
    // collection item and sub-skin) registers nothing.
    static const SDirective kDirectives[kDirectiveCount];
    // The directive's index in kDirectives, or kDirectiveCount.
    static std::size_t FindDirective(std::string_view tag);
    // The tag's directive when it is one and in use (in the set given), else null.
    static const SDirective* FindDirectiveInUse(std::string_view tag, const std::bitset<kDirectiveCount>& inUse);
    bool AcceptEnd() { return true; }
    struct CLocalVariable
    {
        int level;
        std::string name;
    };
    // Where the stacks stood when a document started, so that a document the
    // reader abandoned leaves nothing behind.
    struct CMarks
    {
        std::size_t templateInstances;
        std::size_t scopes;
        std::size_t localVariables;
        int depth;
        int nesting;
        bool recording;
        bool defineMode;
        bool undefineMode;
        bool templateMode;
        bool repeatRecording;
    };

    bool StartElementStep(const char* tag, Containers::INamedAttributes& attributes, int aliasSteps);
    bool EndElementStep(const char* tag, int aliasSteps);
    bool StartRootRule(const char* tag, Containers::INamedAttributes& attributes, bool& stop);
    bool StartTemplateUse(const char* tag, IParsedTemplate& parsedTemplate,
                          Containers::INamedAttributes& attributes);
    void EndTemplateUse();
    bool CountElementHandedOn();
    void SubstituteGlobals(Containers::INamedAttributes& attributes);
    void RunRepeatIteration(IParsedTemplate& body, const std::string& indexName, const std::string& index,
                            int sequence);

    bool ReadDocument(xercesc::InputSource& source);
    // Takes the characters the reader delivered from the document's
    // allowance (its own bytes and the entity bound), or stops the parse.
    bool CountCharacters(std::size_t characters);
    bool ParseMemory(const char* bytes, std::size_t length, const char* bufferId);
    // Admits one more document of the given size to the parse, or stops it.
    bool AdmitDocument(const char* name, std::size_t bytes);
    bool ReadFileBytes(const char* path, std::vector<char>& bytes);
    CMarks TakeMarks() const;
    void UnwindTo(const CMarks& marks);
    // Takes the instance off the substitution scopes, with the separator
    // before it when asked.
    void EraseScope(IParsedTemplateInstance* instance, bool withSeparator);
    // The formula's value; stops the parse when formulas pass their bound.
    std::optional<double> EvaluateFormula(const char* text);
    bool StopAtFormulaBound();
    void LogInvalidFormula(const char* text);
    void Log(int level, const std::string& text) const;
    void LogReaderMessage(int level, const char* prefix, const xercesc::SAXParseException& exception);
    bool MayRead(const char* path) const;
    char* Admitted(char* path) const;
    void SetPredefinedVariables();
    // The engine, started afresh once per parse on first use; null when none
    // is installed.
    IBuildTimeScriptEngine* PrepareScriptEngine();

    // Each message once per parse, repeats counted; null when the client
    // gave no log.
    CRepeatedMessageLog m_messages;
    Core::IMessageLog* m_log;
    CSkinParserState m_state;
    // Shared, so that a handler that replaces itself keeps running.
    std::unordered_map<std::string, std::shared_ptr<const StartHandler>, TextHash, TextEqual> m_startHandlers;
    std::unordered_map<std::string, std::shared_ptr<const EndHandler>, TextHash, TextEqual> m_endHandlers;
    // The directives in use, looked up after the handlers registered above.
    std::bitset<kDirectiveCount> m_directiveStarts;
    std::bitset<kDirectiveCount> m_directiveEnds;
    IElementHandlers* m_elementHandlers = nullptr;
    std::unordered_map<std::string, bool, TextHash, TextEqual> m_fileExistsCache;
    CDerivedFileCache m_derivedFiles;
    // Each path's real path for one parse: a skin names a few files many
    // times, and each resolution asks the system for every link on the way.
    mutable std::unordered_map<std::string, std::string, TextHash, TextEqual> m_resolvedPaths;
    System::CAllowedFolders m_clientFolders;
    std::string m_rootElementName;
    std::string m_currentElementName;
    std::optional<std::string> m_userDocumentsFolder;
    const xercesc::Locator* m_locator = nullptr;
    System::CUTF8Converter m_converter;
    bool m_warnOnTagsWithoutHandler = false;
    bool m_parseResult = true;
    bool m_rootSeen = false;
    bool m_defineMode = false;
    bool m_undefineMode = false;
    bool m_templateMode = false;
    int m_depth = 0;

    // Template uses and replays.
    std::vector<std::unique_ptr<IParsedTemplateInstance>> m_templateInstances;
    std::vector<IParsedTemplateInstance*> m_scopes;
    std::vector<CLocalVariable> m_localVariables;

    // REPEAT.
    CTemplateParser m_repeatRecorder;
    int m_repeatCount = 0;
    int m_repeatStart = 0;
    std::string m_repeatIndexList;
    std::string m_repeatIndexName;
    bool m_repeatRecording = false;

    // Content recording.
    std::unique_ptr<CTemplateParser> m_contentRecorder;
    void* m_recordingUserData = nullptr;
    int m_recordingDepth = 0;

    std::set<std::string> m_includedOnce;
    std::unique_ptr<IBuildTimeScriptEngine> m_scriptEngine;
    bool m_scriptEngineReady = false;
    CFormulaValueCache m_formulaValues;

    // Bounds of the parse.
    CBuildBudget m_ownBudget;
    long m_elementBound = SkinParserLimits::kMaxElements;
    CSubstitutionBudget m_substitutionBudget;
    CSkinParserUsage m_usage;
    std::vector<std::string> m_documentsBeingRead;
    int m_documentNesting = 0;
    int m_nesting = 0;
    // The characters of its own that the document being read may still
    // deliver; more come from the build's entity bound.
    std::size_t m_characterAllowance = 0;
    bool m_stopped = false;
    bool m_documentAbandoned = false;
};
} // namespace Orvik::AppEngine
