/*
 * Parses the arguments, answers --help without touching the plug-in, and otherwise registers the
 * linked libraries before handing over to Render, whose status it returns.
 */
#include "tools/ToolRegistrations.h"
#include "tools/render/Render.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace Orvik::Tools::Render;
    CRenderOptions options;
    std::string error;
    if (!ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        std::cerr << "error: " << error << "\n";
        // Sets a malformed command line apart from the 1 of a failed render.
        return 2;
    }
    if (options.help)
    {
        std::cout << RenderUsage();
        return 0;
    }
    Orvik::Tools::RegisterLinkedLibraries();
    return Render(options, ORVIK_RENDER_MODULE_PATH, std::cout, std::cerr);
}
