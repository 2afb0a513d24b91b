#pragma once

#include "plugin/CMIDICCSetting.h"

namespace Orvik::Audio::Plugin
{
// The MIDI CC assignment of an input parameter: automation on by default,
// also for old records that do not store it.
class CInputMIDICCSetting : public CMIDICCSetting
{
public:
    CInputMIDICCSetting() : CMIDICCSetting(true) {}
    CInputMIDICCSetting(const CInputMIDICCSetting& other) = default;
    explicit CInputMIDICCSetting(const IMIDICCSetting& other) : CMIDICCSetting(other) {}
    CInputMIDICCSetting& operator=(const CInputMIDICCSetting& other) = default;
};
} // namespace Orvik::Audio::Plugin
