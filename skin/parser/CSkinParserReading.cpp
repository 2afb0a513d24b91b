/*
 * Reads XML documents with the Xerces SAX2 reader and passes their elements to the parser's own
 * start and end handlers. ParseFile and ParseString begin a fresh parse; both end up in
 * ParseMemory, which included documents enter again while the outer reader is still inside a
 * callback. ParseMemory therefore saves and restores what belongs to one document, such as the
 * locator and the character allowance. Limits on nesting, bytes, reader memory and entity text
 * stop the whole parse, while a missing or malformed file just makes the result false.
 */
#include "skin/parser/CSkinParser.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/coreutilities/Paths.h"
#include "skin/parser/CBoundedXmlMemory.h"
#include "skin/parser/CXMLNamedAttributes.h"
#include "system/ReadBoundedFile.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// Entity references one document may expand; beyond it the reader reports a
// fatal error (nested internal entities that multiply their text).
constexpr XMLSize_t kMaxEntityExpansions = 10000;

// Frees the returned buffer and turns a null result into an empty string.
std::string ParentFolderOf(const char* path)
{
    std::unique_ptr<char[]> parent(System::GetParentFolder(path));
    return parent != nullptr ? parent.get() : "";
}
} // namespace

// Begins a parse from scratch: Reset drops earlier state, the document's folder becomes the base
// for relative paths, and Clear runs last, after the result has been taken.
bool CSkinParser::ParseFile(const char* path)
{
    CoreUtilities::CCLocaleScope locale;
    const CBuildScope build(nullptr, m_elementBound);
    Reset();
    Core::CCharString resolved(path != nullptr ? path : "");
    System::NormalizePath(resolved);
    System::MakePathAbsolute(resolved, m_state.currentDirectory.c_str());
    // Must come after MakePathAbsolute, which still needs the former directory as its base.
    m_state.currentDirectory = ParentFolderOf(resolved.GetCString());
    // Starting again from the client's folders keeps the folder added for a previous document from
    // staying readable.
    m_state.allowedFolders = m_clientFolders;
    m_state.allowedFolders.AddReadFolder(m_state.currentDirectory.empty() ? "."
                                                                          : m_state.currentDirectory.c_str());
    const CMarks marks = TakeMarks();
    const bool result = ParseFileWithReader(resolved.GetCString());
    UnwindTo(marks);
    Clear();
    return result;
}

// Text has no folder of its own, so files can be read from the client's folders and nowhere else.
bool CSkinParser::ParseString(const char* text)
{
    CoreUtilities::CCLocaleScope locale;
    const CBuildScope build(nullptr, m_elementBound);
    Reset();
    m_state.allowedFolders = m_clientFolders;
    const CMarks marks = TakeMarks();
    const bool result = ParseBuffer(text);
    UnwindTo(marks);
    Clear();
    return result;
}

// Charges a document to the parse before it is read. The byte count is not given back, so a file
// included twice is charged twice. By the sizes in the messages, four documents of 16 MiB just
// fit, and one more byte stops the parse.
bool CSkinParser::AdmitDocument(const char* name, std::size_t bytes)
{
    if (m_documentNesting >= SkinParserLimits::kMaxNestedDocuments)
    {
        return Stop(std::string(name) + ": more than " +
                    std::to_string(SkinParserLimits::kMaxNestedDocuments) +
                    " documents read inside one another; the parse stops.");
    }
    if (bytes > SkinParserLimits::kMaxDocumentBytes)
    {
        return Stop(std::string(name) + ": the document is larger than 16 MiB; the parse stops.");
    }
    // The size of the single document was bounded just above, so this sum cannot wrap around.
    if (m_usage.bytesRead + bytes > SkinParserLimits::kMaxTotalBytes)
    {
        return Stop(std::string(name) + ": the documents of the parse pass 64 MiB; the parse stops.");
    }
    m_usage.bytesRead += bytes;
    return true;
}

bool CSkinParser::ReadFileBytes(const char* path, std::vector<char>& bytes)
{
    // Catches include cycles: if a includes b and b includes a, the second a stops the parse here
    // instead of nesting up to the limit.
    if (std::find(m_documentsBeingRead.begin(), m_documentsBeingRead.end(), path) !=
        m_documentsBeingRead.end())
    {
        return Stop(std::string(path) + ": the file is already being read; the parse stops.");
    }
    System::CBoundedFile file(path);
    if (file.GetState() != System::EFileRead::kRead)
    {
        Log(Core::IMessageLog::ErrorLevel, std::string(path) + ": file does not exist");
        return false;
    }
    // The size is checked before the content is loaded, so a refused document costs no memory. The
    // read below is bounded by the same size.
    if (!AdmitDocument(path, file.GetSize()))
    {
        return false;
    }
    const System::EFileRead read = file.Read(file.GetSize(), bytes);
    if (read != System::EFileRead::kRead)
    {
        Log(Core::IMessageLog::ErrorLevel,
            std::string(path) + ": " + System::DescribeFileRead(read, file.GetSize()));
        return false;
    }
    return true;
}

bool CSkinParser::ParseFileWithReader(const char* path)
{
    if (path == nullptr || !FileExists(path))
    {
        Log(Core::IMessageLog::ErrorLevel,
            std::string(path != nullptr ? path : "") + ": file does not exist");
        return false;
    }
    std::vector<char> bytes;
    if (!ReadFileBytes(path, bytes))
    {
        return false;
    }
    // A copy is needed because SetCurrentFile replaces the member. It is restored afterwards so
    // that later messages name the including file again.
    const std::string previousFile = m_state.currentFile;
    SetCurrentFile(path);
    m_documentsBeingRead.emplace_back(m_state.currentFile);
    const bool result = ParseMemory(bytes.data(), bytes.size(), m_state.currentFile.c_str());
    m_documentsBeingRead.pop_back();
    SetCurrentFile(previousFile.c_str());
    return result;
}

bool CSkinParser::ParseBuffer(const char* text)
{
    if (text == nullptr)
    {
        return false;
    }
    // The text ends at its first zero byte.
    const std::size_t length = std::strlen(text);
    if (!AdmitDocument("text", length))
    {
        return false;
    }
    return ParseMemory(text, length, "");
}

// The buffer must stay valid until this returns. m_parseResult is not among the saved values, so
// an error in an included document is not wiped out when the outer one resumes.
bool CSkinParser::ParseMemory(const char* bytes, std::size_t length, const char* bufferId)
{
    const xercesc::Locator* previousLocator = m_locator;
    // Until the new reader sets its own locator, GetCurrentLine gives 0 and not a line of the
    // outer document.
    m_locator = nullptr;
    ++m_documentNesting;
    m_usage.deepestDocumentNesting = std::max(m_usage.deepestDocumentNesting, m_documentNesting);
    const CMarks marks = TakeMarks();
    const bool outerAbandoned = m_documentAbandoned;
    m_documentAbandoned = false;
    const std::size_t outerAllowance = m_characterAllowance;
    // Each document starts with as many characters as it has bytes, since decoding UTF-8 or UTF-16
    // yields no more units than that. The outer allowance is put back afterwards.
    m_characterAllowance = length;
    // The last argument, false, leaves ownership of the bytes with the caller.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes), length, bufferId, false);
    const bool result = ReadDocument(source);
    m_characterAllowance = outerAllowance;
    // A document the reader abandoned leaves nothing open behind it.
    if (m_documentAbandoned || m_stopped)
    {
        UnwindTo(marks);
    }
    m_documentAbandoned = outerAbandoned;
    --m_documentNesting;
    m_locator = previousLocator;
    return result;
}

bool CSkinParser::ReadDocument(xercesc::InputSource& source)
{
    // Declared before the reader so that it is destroyed after it: the reader allocates from this
    // memory and keeps a pointer to the security manager.
    CBoundedXmlMemory memory(SkinParserLimits::kMaxReaderBytes);
    std::unique_ptr<xercesc::SAX2XMLReader> reader;
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(kMaxEntityExpansions);
    try
    {
        reader.reset(xercesc::XMLReaderFactory::createXMLReader(&memory));
        // The document opens nothing: no external DTD, schema or entity is
        // loaded, and nothing is validated.
        reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
        reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
        reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
        reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
        reader->setContentHandler(this);
        reader->setErrorHandler(this);
        reader->setEntityResolver(this);
        reader->setLexicalHandler(this);
        xercesc::XMLPScanToken token;
        if (reader->parseFirst(source, token))
        {
            // Reading step by step lets m_stopped take effect between pieces of the document; a
            // single parse call would run on to the end.
            while (!m_stopped && reader->parseNext(token))
            {
            }
        }
        if (m_stopped)
        {
            reader->parseReset(token);
        }
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        // Tells the parser's own bound from real memory shortage. The bound stops the whole parse,
        // while a shortage ends this document with an error. The shift turns bytes into MiB:
        // 33554432 >> 20 is 32.
        if (memory.IsBoundReached())
        {
            Stop("the document needs more than " + std::to_string(SkinParserLimits::kMaxReaderBytes >> 20) +
                 " MiB to read; the parse stops.");
            reader.reset();
            m_documentAbandoned = true;
            return false;
        }
        Log(Core::IMessageLog::ErrorLevel, "Out of memory");
        m_documentAbandoned = true;
        return false;
    }
    catch (...)
    {
        Log(Core::IMessageLog::ErrorLevel, "Internal error");
        m_documentAbandoned = true;
        return false;
    }
    return m_parseResult;
}

// The locator belongs to the reader and is valid only while it parses, which is why ParseMemory
// puts the previous one back.
void CSkinParser::setDocumentLocator(const xercesc::Locator* locator)
{
    m_locator = locator;
}

int CSkinParser::GetCurrentLine() const
{
    return m_locator != nullptr ? static_cast<int>(m_locator->getLineNumber()) : 0;
}

void CSkinParser::startElement(const XMLCh*, const XMLCh*, const XMLCh* qualifiedName,
                               const xercesc::Attributes& attributes)
{
    const char* name = m_converter.ToUTF8(qualifiedName);
    m_currentElementName = name != nullptr ? name : "";
    CXMLNamedAttributes set;
    const XMLSize_t count = attributes.getLength();
    std::size_t characters = 0;
    for (XMLSize_t i = 0; i < count; ++i)
    {
        // Attribute values are counted too, because entity references expand inside them as well
        // as in text.
        characters += xercesc::XMLString::stringLen(attributes.getValue(i));
        set.AddXMLAttribute(attributes.getQName(i), attributes.getValue(i));
    }
    if (!CountCharacters(characters))
    {
        return;
    }
    // OnStartElement may include another document, whose own elements overwrite
    // m_currentElementName. The local copy keeps the tag valid throughout the call.
    const std::string tag = m_currentElementName;
    OnStartElement(tag.c_str(), set);
}

// Text between elements is counted against the limit and otherwise dropped.
void CSkinParser::characters(const XMLCh* const, const XMLSize_t length)
{
    CountCharacters(length);
}

// With an allowance of 100, a run of 60 leaves 40; a run of 70 then uses those 40 and takes 30
// from the build's budget. Returns false once the parse has stopped, so startElement hands nothing
// more on.
bool CSkinParser::CountCharacters(std::size_t characters)
{
    if (m_stopped)
    {
        return false;
    }
    // Characters past the document's own length come from its entity
    // references, which the build bounds for all its documents together.
    if (characters > m_characterAllowance &&
        !GetBuildBudget().TakeEntityCharacters(characters - m_characterAllowance))
    {
        return Stop("entity references expand the document by more than " +
                    std::to_string(SkinParserLimits::kMaxEntityCharacters) + " characters; the parse stops.");
    }
    // Subtracting the smaller value ends at 0; the unsigned allowance would otherwise wrap to a
    // huge number.
    m_characterAllowance -= std::min(characters, m_characterAllowance);
    return true;
}

void CSkinParser::endElement(const XMLCh*, const XMLCh*, const XMLCh* qualifiedName)
{
    const char* name = m_converter.ToUTF8(qualifiedName);
    m_currentElementName = name != nullptr ? name : "";
    const std::string tag = m_currentElementName;
    OnEndElement(tag.c_str());
}

void CSkinParser::LogReaderMessage(int level, const char* prefix, const xercesc::SAXParseException& exception)
{
    char line[64];
    std::snprintf(line, sizeof(line), prefix, static_cast<int>(exception.getLineNumber()));
    // The path is shortened in a copy, so m_state.currentFile stays as it is.
    Core::CCharString file(m_state.currentFile.c_str());
    System::MakePathRelative(file, m_state.currentDirectory.c_str());
    const char* message = m_converter.ToUTF8(exception.getMessage());
    Log(level, std::string(line) + (message != nullptr ? message : "") + " (" + file.GetCString() + ")");
}

void CSkinParser::warning(const xercesc::SAXParseException& exception)
{
    LogReaderMessage(Core::IMessageLog::WarningLevel, "%d: ", exception);
}

// The document counts as failed but is not abandoned, so reading goes on and its open elements
// close normally.
void CSkinParser::error(const xercesc::SAXParseException& exception)
{
    m_parseResult = false;
    LogReaderMessage(Core::IMessageLog::ErrorLevel, "line %d: ", exception);
}

void CSkinParser::fatalError(const xercesc::SAXParseException& exception)
{
    m_parseResult = false;
    // Makes ParseMemory unwind to its marks, because the end tags of the open elements will not
    // arrive.
    m_documentAbandoned = true;
    LogReaderMessage(Core::IMessageLog::ErrorLevel, "Fatal error line %d: ", exception);
}

// Answers with an empty source, so the reference expands to nothing and reading continues, though
// the result is false. Returning null would leave the entity to the reader's default handling.
xercesc::InputSource* CSkinParser::resolveEntity(const XMLCh*, const XMLCh* systemId)
{
    const char* name = m_converter.ToUTF8(systemId);
    m_parseResult = false;
    Log(Core::IMessageLog::ErrorLevel, "Line " + std::to_string(GetCurrentLine()) +
                                           ": the external entity '" + (name != nullptr ? name : "") +
                                           "' is not read.");
    // Static because the source does not copy the buffer and outlives this call; the reader
    // deletes the source itself.
    static const XMLByte nothing[1] = {0};
    return new xercesc::MemBufInputSource(nothing, 0, "", false);
}

void CSkinParser::startDTD(const XMLCh*, const XMLCh*, const XMLCh* systemId)
{
    const char* name = m_converter.ToUTF8(systemId);
    // A DOCTYPE with just an internal subset has no system id and passes without a message.
    if (name != nullptr && *name != 0)
    {
        m_parseResult = false;
        Log(Core::IMessageLog::ErrorLevel,
            "Line " + std::to_string(GetCurrentLine()) + ": the external DTD '" + name + "' is not read.");
    }
}
} // namespace Orvik::AppEngine
