#pragma once

#include <cstddef>

namespace Orvik::AppEngine
{
// The bounds of one top-level parse. Skins are outside data: passing one
// logs an error with the line and stops the parse as a fatal error does.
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
    // Iterations of one REPEAT.
    static constexpr int kMaxRepeatIterations = 65536;
    // Live replays of one template.
    static constexpr int kMaxTemplateInstances = 128;
};

// What a parse has used of its bounds, for tests and reports.
struct CSkinParserUsage
{
    long elementsHandedOn = 0;
    int deepestNesting = 0;
    std::size_t bytesRead = 0;
    int deepestDocumentNesting = 0;
};
} // namespace Orvik::AppEngine
