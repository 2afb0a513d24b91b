/*
 * Walks an SVG document with libxml2's SAX callbacks and adds up what drawing it would cost,
 * without building a tree of its elements. The callbacks share one Scan, reached through the
 * parser's private pointer; a start tag pushes an open element and an end tag pops it. References
 * of <use> elements are only noted during the parse, since a target may come later, and are
 * counted as a graph once the parse has ended. The filter costs go to the caller, who weighs them
 * with the second public function when the document's size is known.
 */
#include "graphics/SVGDocumentScan.h"

#include "graphics/SVGBounds.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvik::Graphics
{
namespace
{
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";

// An element open during the scan.
struct OpenElement
{
    // Its slot among the elements that <use> may instance, or -1 without id.
    int node;
    // Inside a filter whose primitive units are the bounding box.
    bool boundingBoxPrimitives;
};

// The state of one parse. A name gets its index at its first mention, be it an id or a reference,
// and an element with an id gets a slot in uses; nodeOfName leads from the one to the other.
struct Scan
{
    explicit Scan(SVGDocumentCost& result) : cost(result) {}

    SVGDocumentCost& cost;
    xmlParserCtxtPtr parser = nullptr;
    bool refused = false;
    int elements = 0;
    std::vector<OpenElement> open;
    // For the document (slot 0) and each element with an id: the names that
    // the <use> elements within it instance.
    std::vector<std::vector<int>> uses = std::vector<std::vector<int>>(1);
    std::unordered_map<std::string, int> names;
    // The slot of the element that each name identifies, -1 when none does.
    std::vector<int> nodeOfName;
    // Whether the root's children can be drawn one by one, and their ids.
    bool layered = true;
    std::vector<std::string> layers;
};

int NameIndex(Scan& scan, const std::string& name)
{
    // The size of nodeOfName is the index a new name would get. For a known name emplace changes
    // nothing and returns the old entry, so the indices stay dense.
    const auto [entry, added] = scan.names.emplace(name, static_cast<int>(scan.nodeOfName.size()));
    if (added)
    {
        scan.nodeOfName.push_back(-1);
    }
    return entry->second;
}

// Ends the parse of the document and of the entity being expanded.
void Refuse(Scan& scan, void* context)
{
    scan.refused = true;
    // During an entity's expansion the callback's context can differ from the outer parser, and
    // stopping just one of them could let the other go on.
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    xmlStopParser(scan.parser);
}

Scan& ScanOf(void* context)
{
    return *static_cast<Scan*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

bool Is(const xmlChar* text, const char* expected)
{
    return std::strcmp(reinterpret_cast<const char*>(text), expected) == 0;
}

// The largest magnitude among the numbers in the text, read in the C
// locale's format; infinite when one is not finite or out of range.
double LargestNumber(const std::string& text)
{
    double largest = 0.0;
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    while (position < end)
    {
        double value = 0.0;
        const auto [next, error] = std::from_chars(position, end, value);
        // Not a number here, so one character is skipped: "2.5,4" reads 2.5, passes the comma,
        // reads 4 and gives 4. Once the result is infinite, later numbers cannot lower it.
        if (next == position)
        {
            ++position;
            continue;
        }
        largest =
            error == std::errc() && std::isfinite(value) ? std::max(largest, std::fabs(value)) : HUGE_VAL;
        position = next;
    }
    return largest;
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&name](const char* candidate) { return name == candidate; });
}

// An id that a fragment reference names as it is.
bool IsPlainId(const std::string& id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(),
                                      [](char c)
                                      {
                                          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                 (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
                                      });
}

// Drops the layers where the element or an attribute could make an element
// drawn alone differ from its part of the whole document.
void CheckLayering(Scan& scan, const std::string& name, int attributeCount, const xmlChar** attributes)
{
    // The element itself is not pushed yet, so the root sees depth 0 and its children depth 1.
    const std::size_t depth = scan.open.size();
    if (IsOneOf(name, {"style", "filter", "mask", "clipPath"}) || (depth == 0 && name != "svg"))
    {
        scan.layered = false;
    }
    std::string id;
    for (int i = 0; i < attributeCount && scan.layered; ++i)
    {
        // SAX2 gives five pointers for each attribute: local name, prefix, namespace, start of the
        // value and its end. The value has no terminating zero, so it is built from both ends.
        const xmlChar* const* const attribute = attributes + 5 * i;
        const std::string attributeName = reinterpret_cast<const char*>(attribute[0]);
        const std::string value(reinterpret_cast<const char*>(attribute[3]),
                                reinterpret_cast<const char*>(attribute[4]));
        const bool local = attribute[2] == nullptr;
        if (depth == 0)
        {
            // Other attributes, such as a fill or an opacity, could bear on every child. Namespace
            // declarations do not matter here, because SAX2 passes them apart from the attributes.
            scan.layered = local && IsOneOf(attributeName, {"width", "height", "viewBox", "version", "id"});
        }
        else if (local && IsOneOf(attributeName, {"filter", "mask", "clip-path"}))
        {
            scan.layered = false;
        }
        else if (local && attributeName == "style")
        {
            // A plain substring search that leans towards drawing whole: "filter:none" and
            // "clip-rule" end the layering as well.
            scan.layered = value.find("filter") == std::string::npos &&
                           value.find("mask") == std::string::npos && value.find("clip") == std::string::npos;
        }
        else if (local && attributeName == "id")
        {
            id = value;
        }
    }
    if (depth != 1 || !scan.layered)
    {
        return;
    }
    if (IsOneOf(name, {"g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "use"}))
    {
        // A drawn child without an id fails here, as an empty id is not plain. The name is stored
        // even then, which does no harm: the list is handed out only while layered is still true.
        scan.layered = IsPlainId(id) && static_cast<int>(scan.layers.size()) < kMaxSVGLayers;
        scan.layers.push_back(id);
    }
    else if (!IsOneOf(name, {"defs", "title", "desc", "metadata", "linearGradient", "radialGradient",
                             "pattern", "marker", "symbol"}))
    {
        scan.layered = false;
    }
}

void OnStartElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes)
{
    Scan& scan = ScanOf(context);
    if (scan.refused)
    {
        return;
    }
    // The count includes this element, so number 20001 is refused. With 64 elements open this one
    // would be at depth 65.
    if (++scan.elements > kMaxSVGElements || static_cast<int>(scan.open.size()) >= kMaxSVGNesting)
    {
        Refuse(scan, context);
        return;
    }
    const std::string name = reinterpret_cast<const char*>(localName);
    CheckLayering(scan, name, attributeCount, attributes);
    const bool filter = name == "filter";
    // Primitives take the units of the filter around them; a filter starts afresh with user units
    // until its own primitiveUnits attribute says otherwise.
    bool boundingBoxPrimitives = !filter && !scan.open.empty() && scan.open.back().boundingBoxPrimitives;
    int node = -1;
    int target = -1;
    for (int i = 0; i < attributeCount; ++i)
    {
        const xmlChar* const* const attribute = attributes + 5 * i;
        const std::string value(reinterpret_cast<const char*>(attribute[3]),
                                reinterpret_cast<const char*>(attribute[4]));
        const bool local = attribute[2] == nullptr;
        if (local && Is(attribute[0], "id") && node < 0)
        {
            // Slot 0 is the document, so an element's slot is at least 1.
            node = static_cast<int>(scan.uses.size());
            scan.uses.emplace_back();
            int& identified = scan.nodeOfName[NameIndex(scan, value)];
            // Only the first of the elements sharing an id can be drawn by it.
            scan.layered = scan.layered && identified < 0;
            identified = identified < 0 ? node : identified;
        }
        else if (filter && local && Is(attribute[0], "primitiveUnits"))
        {
            boundingBoxPrimitives = value == "objectBoundingBox";
        }
        else if (name == "use" && Is(attribute[0], "href") && (local || Is(attribute[2], kXLinkNamespace)) &&
                 !value.empty() && value[0] == '#')
        {
            target = NameIndex(scan, value.substr(1));
        }
        else if (name == "feGaussianBlur" && local && Is(attribute[0], "stdDeviation"))
        {
            // The larger of two deviations counts: "2 3" costs 3. In user units 0.2 is raised to
            // 1, but a fraction of the bounding box is kept as it is, since it is multiplied by
            // the document's size later.
            const double deviation = LargestNumber(value);
            if (boundingBoxPrimitives)
            {
                scan.cost.boundingBoxBlurDeviations += deviation;
            }
            else
            {
                scan.cost.blurDeviations += std::max(deviation, 1.0);
            }
        }
    }
    if (name.compare(0, 2, "fe") == 0 && ++scan.cost.filterPrimitives > kMaxSVGFilterPrimitives)
    {
        Refuse(scan, context);
        return;
    }
    // Pushed before the loop below so that a <use> with an id of its own records its target there
    // too.
    scan.open.push_back({node, boundingBoxPrimitives});
    if (target >= 0)
    {
        // Every element around the <use>, itself included, instances it.
        scan.uses[0].push_back(target);
        for (const OpenElement& element : scan.open)
        {
            // Elements without an id have -1 and are passed over, as nothing can instance them.
            if (element.node > 0)
            {
                scan.uses[static_cast<std::size_t>(element.node)].push_back(target);
            }
        }
    }
}

void OnEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    Scan& scan = ScanOf(context);
    // After a refusal start tags push nothing, so end tags must not pop either.
    if (!scan.refused && !scan.open.empty())
    {
        scan.open.pop_back();
    }
}

// Only internal entities are declared, so that no other is ever loaded.
void OnEntityDeclaration(void* context, const xmlChar* name, int type, const xmlChar* publicId,
                         const xmlChar* systemId, xmlChar* content)
{
    if (type == XML_INTERNAL_GENERAL_ENTITY || type == XML_INTERNAL_PARAMETER_ENTITY)
    {
        // The default handler stores the entity in the parser's document, where the parser finds
        // it when it expands a reference.
        xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
    }
}

xmlParserInputPtr RefuseEntity(void*, const xmlChar*, const xmlChar*)
{
    return nullptr;
}

// Swallows the messages; the outcome is read from the parser's wellFormed flag after the parse.
void IgnoreError(void*, xmlErrorPtr) {}

// The instances that the <use> elements within the slot make, more than
// the bound once they pass it or instance themselves. A chain deeper than
// the bound makes more instances than it.
long long CountInstances(const Scan& scan, int node, int depth, std::vector<long long>& counts,
                         std::vector<char>& visiting)
{
    constexpr long long kPast = kMaxSVGUseInstances + 1;
    const auto slot = static_cast<std::size_t>(node);
    // A slot met again while it is still being counted instances itself and would never end.
    if (visiting[slot] != 0 || depth > kMaxSVGUseInstances)
    {
        return kPast;
    }
    // Counts start at -1, so each slot is worked out once however many elements instance it.
    if (counts[slot] >= 0)
    {
        return counts[slot];
    }
    visiting[slot] = 1;
    long long total = 0;
    for (const int name : scan.uses[slot])
    {
        const int target = scan.nodeOfName[static_cast<std::size_t>(name)];
        // Each <use> counts 1 plus what its target holds; an unknown target adds just the 1. If b
        // holds four uses of a plain shape and the document uses b three times, slot 0 has all
        // seven: 4 + 3 * (1 + 4) = 19.
        total += 1 + (target >= 0 ? CountInstances(scan, target, depth + 1, counts, visiting) : 0);
        if (total > kMaxSVGUseInstances)
        {
            // Capped, so that sums of sums stay small.
            total = kPast;
            break;
        }
    }
    visiting[slot] = 0;
    counts[slot] = total;
    return total;
}
} // namespace

bool ScanSVGDocument(const char* bytes, std::size_t length, SVGDocumentCost& cost,
                     std::vector<std::string>* layers)
{
    // Reset before the first return, so old values never survive. The callbacks write straight
    // into it, so after a false result it may hold part of a tally.
    cost = SVGDocumentCost();
    if (layers != nullptr)
    {
        layers->clear();
    }
    // The length limit also keeps the cast to int for the parser in range.
    if (bytes == nullptr || length > kMaxSVGBytes)
    {
        return false;
    }
    xmlInitParser();
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof(handler));
    // Fills in libxml2's default SAX2 handlers and so has to precede the assignments below, which
    // it would otherwise overwrite. The null ones drop text, comments and the like.
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = OnStartElement;
    handler.endElementNs = OnEndElement;
    handler.entityDecl = OnEntityDeclaration;
    handler.resolveEntity = RefuseEntity;
    handler.externalSubset = nullptr;
    handler.characters = nullptr;
    handler.ignorableWhitespace = nullptr;
    handler.cdataBlock = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.reference = nullptr;
    handler.warning = nullptr;
    handler.error = nullptr;
    handler.fatalError = nullptr;
    handler.serror = IgnoreError;
    Scan scan(cost);
    // With null user data libxml2 hands the context itself to the callbacks, which ScanOf and the
    // default entity handler rely on.
    scan.parser = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    if (scan.parser == nullptr)
    {
        return false;
    }
    scan.parser->_private = &scan;
    // Expansion makes the elements inside entities reach the callbacks and count towards the
    // bounds; the other option forbids network access.
    xmlCtxtUseOptions(scan.parser, XML_PARSE_NOENT | XML_PARSE_NONET);
    xmlParseChunk(scan.parser, bytes, static_cast<int>(length), 1);
    const bool wellFormed = scan.parser->wellFormed != 0;
    // Freeing the context does not free its document, which the default handlers made to hold the
    // entities.
    if (scan.parser->myDoc != nullptr)
    {
        xmlFreeDoc(scan.parser->myDoc);
        scan.parser->myDoc = nullptr;
    }
    xmlFreeParserCtxt(scan.parser);
    if (scan.refused || !wellFormed)
    {
        return false;
    }
    std::vector<long long> counts(scan.uses.size(), -1);
    std::vector<char> visiting(scan.uses.size(), 0);
    // Slot 0 lists every <use> of the document, so this one call covers them all.
    if (CountInstances(scan, 0, 0, counts, visiting) > kMaxSVGUseInstances)
    {
        return false;
    }
    if (layers != nullptr && scan.layered)
    {
        *layers = std::move(scan.layers);
    }
    return true;
}

bool SVGFiltersFitBounds(const SVGDocumentCost& cost, double width, double height)
{
    // Sides below 1 count as 1. Three primitives at 600 by 600 give 1,080,000 pixels and pass the
    // bound of 1,048,576; at 500 by 500 they give 750,000 and fit.
    const double area = std::max(width, 1.0) * std::max(height, 1.0);
    // A fraction is taken of the longer side: 0.05 in a document of 200 by 100 counts as a
    // deviation of 10.
    const double deviations = cost.blurDeviations + cost.boundingBoxBlurDeviations * std::max(width, height);
    return cost.filterPrimitives * area <= kMaxSVGFilterPixels && deviations * area <= kMaxSVGBlurPixels;
}
} // namespace Orvik::Graphics
