// Writes the factory presets into the given folder, with the models of the
// data folder beside the given module file, and what they hold into the
// record file.
#include "tools/ToolRegistrations.h"
#include "tools/make-presets/FactoryPresetWriter.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: make-presets MODULE_FILE PRESETS_FOLDER RECORD_FILE\n";
        return 2;
    }
    Orvik::Tools::RegisterLinkedLibraries();
    std::vector<Orvik::Tools::Presets::CPresetRecord> records;
    std::string error;
    if (!Orvik::Tools::Presets::WriteFactoryPresets(argv[1], argv[2], records, error))
    {
        std::cerr << "make-presets: " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    Orvik::Tools::Presets::WritePresetRecords(out, records);
    out.close();
    if (!out)
    {
        std::cerr << "make-presets: cannot write \"" << argv[3] << "\"\n";
        return 1;
    }
    return 0;
}
