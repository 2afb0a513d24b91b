/*
 * Stores preset records as lines of tab-separated text and reads them back. A "preset" line opens
 * a record, and the "value" and "ir" lines after it belong to that record until the next "preset"
 * line. Writer and reader must therefore change together, in field order as well as in line kinds.
 */
#include "tools/make-presets/PresetRecord.h"

#include <cstdio>
#include <sstream>

namespace Orvik::Tools::Presets
{
void WritePresetRecords(std::ostream& out, const std::vector<CPresetRecord>& records)
{
    // The longest text "%.17g" gives for a finite double is 24 characters, as in
    // -1.7976931348623157e+308, so 32 leaves room for the terminator.
    char number[32];
    for (const CPresetRecord& record : records)
    {
        out << "preset\t" << record.name << "\n";
        for (std::size_t i = 0; i < record.values.size(); ++i)
        {
            std::snprintf(number, sizeof(number), "%.17g", record.values[i]);
            out << "value\t" << i << "\t" << number << "\n";
        }
        for (const auto& ir : record.impulseResponses)
        {
            std::snprintf(number, sizeof(number), "%.17g", ir.sampleRate);
            out << "ir\t" << ir.slot << "\t" << ir.frames << "\t" << ir.channels << "\t" << number << "\t"
                << ir.fileName << "\n";
        }
    }
}

bool ReadPresetRecords(std::istream& in, std::vector<CPresetRecord>& records, std::string& error)
{
    records.clear();
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber)
    {
        std::istringstream fields(line);
        std::string kind;
        std::getline(fields, kind, '\t');
        bool read = false;
        if (kind == "preset")
        {
            records.emplace_back();
            // Takes the rest of the line, so a name may hold blanks. An empty name extracts
            // nothing and is refused.
            read = static_cast<bool>(std::getline(fields, records.back().name));
        }
        else if (kind == "value" && !records.empty())
        {
            std::size_t index = 0;
            double value = 0.0;
            // The index must equal the number of values read so far: after values 0 and 1 only
            // index 2 is accepted, which rules out gaps, repeats and reordering.
            read = static_cast<bool>(fields >> index >> value) && index == records.back().values.size();
            records.back().values.push_back(value);
        }
        else if (kind == "ir" && !records.empty())
        {
            CPresetRecord::CImpulseResponse ir{};
            // The numbers skip leading whitespace, but the tab before the file name has to be
            // consumed by hand. getline then keeps the blanks in a name such as "Hall & Plate
            // 2.wav".
            read = fields >> ir.slot >> ir.frames >> ir.channels >> ir.sampleRate && fields.get() == '\t' &&
                   std::getline(fields, ir.fileName);
            records.back().impulseResponses.push_back(ir);
        }
        if (!read)
        {
            error = "line " + std::to_string(lineNumber) + " is not a preset record: " + line;
            return false;
        }
    }
    return true;
}
} // namespace Orvik::Tools::Presets
