/*
 * Turns an interface's name into its 16-byte identifier while compiling. The interface headers
 * initialize their iid with InterfaceID, which searches the table and copies out the matching
 * entry, so the finished program does no lookup by name. A new interface needs its table entry
 * before its iid will compile.
 */
#pragma once

#include "hosting/vst3/abi/VST3Base.h"

// The interface identifiers, all in one table.
namespace OrvikExt::VST3
{
struct CInterfaceIdentifier
{
    const char* name;
    TUID iid;
};

// These values must agree byte for byte with the ones plug-ins use. A wrong digit still compiles,
// but queries for that interface then fail. For IPluginBase the first word, 0x22888DDB, is stored
// as the bytes 22 88 8D DB. The Linux:: prefix is part of the name and must appear in the lookup
// string.
inline constexpr CInterfaceIdentifier kInterfaceIdentifiers[] = {
    {"FUnknown", MakeTUID(0x00000000, 0x00000000, 0xC0000000, 0x00000046)},
    {"IPluginBase", MakeTUID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625)},
    {"IPluginFactory", MakeTUID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F)},
    {"IPluginFactory2", MakeTUID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB)},
    {"IPluginFactory3", MakeTUID(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931)},
    {"IBStream", MakeTUID(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B)},
    {"ISizeableStream", MakeTUID(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F)},
    {"IPlugView", MakeTUID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29)},
    {"IPlugFrame", MakeTUID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3)},
    {"IPlugViewContentScaleSupport", MakeTUID(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F)},
    {"Linux::IEventHandler", MakeTUID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983)},
    {"Linux::ITimerHandler", MakeTUID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9)},
    {"Linux::IRunLoop", MakeTUID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389)},
    {"IComponent", MakeTUID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802)},
    {"IAudioProcessor", MakeTUID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D)},
    {"IProcessContextRequirements", MakeTUID(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0)},
    {"IEditController", MakeTUID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E)},
    {"IEditController2", MakeTUID(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038)},
    {"IComponentHandler", MakeTUID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6)},
    {"IComponentHandler2", MakeTUID(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC)},
    {"IUnitHandler", MakeTUID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56)},
    {"IUnitHandler2", MakeTUID(0xF89F8CDF, 0x699E4BA5, 0x96AAC9A4, 0x81452B01)},
    {"IUnitInfo", MakeTUID(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1)},
    {"IConnectionPoint", MakeTUID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1)},
    {"IMessage", MakeTUID(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613)},
    {"IAttributeList", MakeTUID(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4)},
    {"IHostApplication", MakeTUID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5)},
    {"IPlugInterfaceSupport", MakeTUID(0x4FB58B9E, 0x9EAA4E0F, 0xAB361C1C, 0xCCB56FEA)},
    {"IMidiMapping", MakeTUID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5)},
    {"IEventList", MakeTUID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44)},
    {"IParameterChanges", MakeTUID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D)},
    {"IParamValueQueue", MakeTUID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA)},
};

// The identifier of the named interface; the name must be in the table.
consteval TUID InterfaceID(const char* name)
{
    // Entries are tried in order, so if a name were repeated the first one would win.
    for (const CInterfaceIdentifier& entry : kInterfaceIdentifiers)
    {
        const char* a = entry.name;
        const char* b = name;
        // Stopping at the end of a or at the first difference also keeps b from running past its
        // own terminator.
        while (*a && *a == *b)
        {
            ++a;
            ++b;
        }
        // Equal characters here can only be the two terminators. In a lookup of IComponentHandler,
        // the entry IComponent stops with a at its end and b at H, so a mere prefix does not
        // match.
        if (*a == *b)
            return entry.iid;
    }
    // A throw cannot be part of a constant evaluation, so a misspelled name stops the build
    // instead of yielding an identifier.
    throw "unknown interface";
}
} // namespace OrvikExt::VST3
