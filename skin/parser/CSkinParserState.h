#pragma once

#include "foundation/containers/CNamedAttributes.h"
#include "skin/parser/CDefineParser.h"
#include "skin/parser/CTemplateParser.h"
#include "system/CAllowedFolders.h"

#include <string>

namespace Orvik::AppEngine
{
// A parser's variables, definitions, templates, current file and directory
// and the folders it may read: the working state of every parser, and the
// snapshot that ExportState makes for another parser to import.
struct CSkinParserState
{
    // What ExportState copies.
    enum : int
    {
        kFileAndFolders = 1,
        kVariables = 2,
        kTemplates = 4,
        kDefinitions = 8,
    };

    explicit CSkinParserState(Core::IMessageLog* log = nullptr)
        : definitions(log), templates(log, "TEMPLATE", "TEMPLATE_INNER_CONTENT")
    {
    }
    CSkinParserState(const CSkinParserState&) = delete;
    CSkinParserState& operator=(const CSkinParserState&) = delete;

    CDefineParser definitions;
    CTemplateParser templates;
    Containers::CNamedAttributes variables;
    std::string currentDirectory;
    std::string currentFile;
    // The folders the documents of the parse may read (those the client gave
    // and, during a file parse, the top-level document's folder).
    System::CAllowedFolders allowedFolders;
};
} // namespace Orvik::AppEngine
