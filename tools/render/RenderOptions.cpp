/*
 * Turns the render command's arguments into a CRenderOptions in one pass from left to right, then
 * decides what the collected file names mean. An option that takes a value consumes the argument
 * after it, so that value is not itself read as an option or a file name. Parsing stops at the
 * first error, and options then holds what was read up to there. Defaults come from the struct,
 * apart from the demo folder, which is filled in at the end when neither files, a folder nor
 * --list were given.
 */
#include "tools/render/RenderOptions.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace Orvik::Tools::Render
{
namespace
{
// Reads the whole text as one number, whatever the locale: from_chars skips no blanks and takes no
// leading plus. A number outside T's range fails too.
template <typename T> bool ParseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The stop check rejects trailing characters: "12x" reads as 12 but stops at the x, and "1.5"
    // read as an int stops at the point.
    return error == std::errc() && stop == end;
}

// The options followed by a value.
bool TakesValue(const std::string& option)
{
    // Length 5 leaves room for one digit, '1' to '5' with kSlotCount at 5, so "--ir6" and "--ir12"
    // are unknown options. ParseRenderOptions relies on this check when it turns the digit into an
    // array index.
    if (option.size() == 5 && option.starts_with("--ir") && option[4] >= '1' && option[4] < '1' + kSlotCount)
        return true;
    for (const char* name : {"--plugin", "--set", "--block", "--tail", "--demo"})
        if (option == name)
            return true;
    return false;
}
} // namespace

// Assigns into options without resetting it, so a second call with the same object keeps what the
// first one set. error is written on failure only.
bool ParseRenderOptions(const std::vector<std::string>& arguments, CRenderOptions& options,
                        std::string& error)
{
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help")
        {
            // Parsing goes on, so an error later in the line still fails the call.
            options.help = true;
            continue;
        }
        if (argument == "--list")
        {
            options.list = true;
            continue;
        }
        // A lone "-" and an empty argument count as file names.
        if (argument.size() < 2 || argument[0] != '-')
        {
            positional.push_back(argument);
            continue;
        }
        // Tested before the missing value, so an unknown option at the end of the line is reported
        // as unknown.
        if (!TakesValue(argument))
        {
            error = "unknown option " + argument + " (see --help)";
            return false;
        }
        if (i + 1 >= arguments.size())
        {
            error = "option " + argument + " needs a value";
            return false;
        }
        // Taken whatever it looks like: in "--tail -1" the -1 reaches the range check below
        // instead of failing as an option.
        const std::string& value = arguments[++i];
        if (argument == "--plugin")
            options.pluginPath = value;
        else if (argument.starts_with("--ir"))
            options.impulseResponses[static_cast<std::size_t>(argument[4] - '1')] = value;
        else if (argument == "--set")
        {
            // Splits at the first equals sign: "A=B=C" gives the name A and the value B=C. An
            // empty value passes, an empty name does not.
            std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0)
            {
                error = "--set takes NAME=VALUE, not \"" + value + "\"";
                return false;
            }
            options.parameters.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        }
        else if (argument == "--block")
        {
            if (!ParseNumber(value, options.blockSize) || options.blockSize < 1 || options.blockSize > 65536)
            {
                error = "--block takes a block size from 1 to 65536, not \"" + value + "\"";
                return false;
            }
        }
        else if (argument == "--tail")
        {
            // from_chars also reads "nan", for which both range comparisons are false, so isfinite
            // has to reject it. As negative seconds are refused, the default of -1 can only mean
            // that no --tail was given.
            if (!ParseNumber(value, options.tailSeconds) || !std::isfinite(options.tailSeconds) ||
                options.tailSeconds < 0.0 || options.tailSeconds > 3600.0)
            {
                error = "--tail takes seconds from 0 to 3600, not \"" + value + "\"";
                return false;
            }
        }
        else
            options.demoFolder = value;
    }
    // One name, or more than two, is an error even with --list or --demo.
    if (positional.size() == 2)
    {
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    }
    else if (!positional.empty())
    {
        error = "give an input and an output file, or neither for the demo (see --help)";
        return false;
    }
    else if (options.demoFolder.empty() && !options.list)
        options.demoFolder = "out";
    return true;
}

// The defaults in this text, 512 frames and "out", are written out by hand and have to change
// together with CRenderOptions and ParseRenderOptions.
std::string RenderUsage()
{
    std::ostringstream text;
    text << "Usage: render [options] INPUT OUTPUT\n"
            "       render [--demo FOLDER]\n"
            "       render [--set NAME=VALUE ...] --list\n"
            "\n"
            "Renders the audio file INPUT through the plug-in into OUTPUT, a 32-bit\n"
            "float WAV file at INPUT's rate, processing offline. Without files it writes\n"
            "a generated demo signal and impulse response into FOLDER (default \"out\")\n"
            "and renders the one through the other there.\n"
            "\n"
            "INPUT has 1 to 4 channels: a mono file feeds both channels of the main\n"
            "input, channels 1 and 2 are the main input, channels 3 and 4 feed the side\n"
            "chain (used by \"Duck Source\" External). OUTPUT is as long as INPUT plus\n"
            "the tail, with the plug-in's reported latency removed.\n"
            "\n"
            "Options:\n"
            "  --ir1 FILE ... --ir5 FILE  load an impulse response into slot 1 to 5\n"
            "  --set NAME=VALUE           set the parameter NAME (as the plug-in names it,\n"
            "                             e.g. \"Wet\" or \"IR Normalize 1\") from its value\n"
            "                             text as --list shows it (e.g. \"50 %\", \"None\"\n"
            "                             or \"24 dB/oct\"), the unit optional; a value outside\n"
            "                             the parameter's range is clamped with a warning;\n"
            "                             may be repeated\n"
            "  --list                     print every parameter: index, name, value, range,\n"
            "                             with the values the --set options give\n"
            "  --block N                  frames per block (default 512)\n"
            "  --tail SECONDS             render this long after the input ends (default:\n"
            "                             the tail the plug-in reports with the settings\n"
            "                             made: impulse responses as stretched by \"IR\n"
            "                             Shift\", plus the pre-delays)\n"
            "  --plugin FILE              the module to load (default: the one built with\n"
            "                             this command)\n"
            "  --demo FOLDER              where the demo goes\n"
            "  -h, --help                 this text\n";
    return text.str();
}
} // namespace Orvik::Tools::Render
