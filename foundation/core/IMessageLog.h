#pragma once

namespace Orvik::Core
{
// Receives the errors, warnings and informations of a load that must not stop it.
class IMessageLog
{
public:
    static constexpr int ErrorLevel = 0;
    static constexpr int WarningLevel = 1;
    static constexpr int InfoLevel = 2;

    // level: ErrorLevel, WarningLevel or InfoLevel. verbosity: 0 is the most
    // important; a log may drop messages above its verbosity threshold.
    virtual void Log(int level, const char* text, unsigned verbosity) = 0;
    virtual ~IMessageLog() = default;
};
} // namespace Orvik::Core
