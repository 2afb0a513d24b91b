#pragma once

#include <cstddef>

namespace Orvik::AppEngine
{
// The bounds of one top-level parse. Skins are outside data: passing one
// logs an error with the line and stops the parse as a fatal error does.
// Elements, formula bytes and entity characters are bounds of a whole build
// operation, shared by every parser it starts (CBuildBudget).
struct SkinParserLimits
{
    // Bytes of one document (a file or an included text), and of all of them.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t(16) << 20;
    static constexpr std::size_t kMaxTotalBytes = std::size_t(64) << 20;
    // Documents read inside one another.
    static constexpr int kMaxNestedDocuments = 32;
    // Aliases resolved for one element.
    static constexpr int kMaxAliasSteps = 32;
    // Elements open at once, in the documents and in replayed content together.
    static constexpr int kMaxNesting = 512;
    // Elements handed to handlers or recorders, after every expansion.
    static constexpr long kMaxElements = 1000000;
    // Sub-skins pre-parsed or loaded by one build operation, at every depth.
    static constexpr int kMaxSubSkinBuilds = 1024;
    // Iterations of one REPEAT.
    static constexpr int kMaxRepeatIterations = 65536;
    // Live replays of one template. The first use refused for it ends the
    // parse: a template that uses itself twice would otherwise retry the
    // refused level at every level below it.
    static constexpr int kMaxTemplateInstances = 128;
    // Bytes of formula text parsed (texts not parsed before).
    static constexpr std::size_t kMaxFormulaBytes = std::size_t(256) << 10;
    // Characters that a document's entity references may add to its
    // attribute values and text, and the memory its reader may hold (which
    // bounds one element's expansion before it is seen).
    static constexpr std::size_t kMaxEntityCharacters = std::size_t(1) << 20;
    static constexpr std::size_t kMaxReaderBytes = std::size_t(32) << 20;

    // Bounds of what one top-level skin holds alive, at every depth
    // (CLiveResources): sub-skins, worker models (each runs a thread) and
    // collection items.
    static constexpr int kMaxSubSkins = 256;
    static constexpr int kMaxWorkerModels = 64;
    static constexpr int kMaxCollectionItems = 16384;
    // Items of one menu tree, submenus included.
    static constexpr int kMaxMenuTreeItems = 16384;
};

// What a parse has used of its bounds, for tests and reports.
struct CSkinParserUsage
{
    long elementsHandedOn = 0;
    int deepestNesting = 0;
    std::size_t bytesRead = 0;
    int deepestDocumentNesting = 0;
    std::size_t formulaBytesParsed = 0;
};
} // namespace Orvik::AppEngine
