/*
 * Holds the factory presets as one constant table, each row giving a name, the parameter changes
 * and the impulse responses by slot. Numbers at the end of parameter names count from 1, whereas
 * the slot list is indexed from 0. Where a preset lists several impulse responses, its Count
 * setting equals their number: 5 for Five Plates, 2 for Dark Chamber.
 */
#include "tools/make-presets/FactoryPresetTable.h"

namespace Orvik::Tools::Presets
{
// Each slot row reads file name, length, seed, then the three decays: Large Hall lasts 2.5 s, the
// longest MakeImpulseResponse will produce, with seed 23. Every row has its own seed, so no two
// share their noise.
const std::vector<CFactoryPreset>& FactoryPresets()
{
    // Decays are in seconds for the low, middle and high bands: rooms keep
    // their lows longest, plates and chambers differ in their highs.
    static const std::vector<CFactoryPreset> presets = {
        {"Small Room", {{"Wet", 45.0}, {"Dry", 100.0}}, {{"Small Room.wav", 0.7, 11, 0.6, 0.45, 0.25}}},
        {"Large Hall",
         {{"Pre-Delay 1", 24.0}, {"Wet", 60.0}, {"Dry", 80.0}},
         {{"Large Hall.wav", 2.5, 23, 2.4, 2.0, 1.1}}},
        {"Five Plates",
         {{"Count", 5.0},
          {"Pan 1", -80.0},
          {"Pan 2", -40.0},
          {"Pan 4", 40.0},
          {"Pan 5", 80.0},
          {"Level 3", 70.0},
          {"IR Shift 2", 0.5},
          {"IR Reverse 5", 1.0},
          {"Pre-Delay 4", 12.0}},
         {{"Plate A.wav", 1.2, 31, 1.0, 1.1, 0.9},
          {"Plate B.wav", 0.9, 37, 0.8, 0.9, 0.7},
          {"Plate C.wav", 1.6, 41, 1.4, 1.5, 1.2},
          {"Plate D.wav", 0.6, 43, 0.5, 0.55, 0.4},
          {"Plate E.wav", 1.0, 47, 0.9, 0.8, 0.6}}},
        {"Ducked Vocal Hall",
         {{"Duck", 1.0},
          {"Duck Amnt", 80.0},
          {"Duck Thres.", -30.0},
          {"Duck Attack", 20.0},
          {"Duck Release", 900.0},
          {"Pre-Delay 1", 40.0}},
         {{"Vocal Hall.wav", 2.0, 53, 1.8, 1.6, 0.9}}},
        {"Dark Chamber",
         {{"Count", 2.0},
          {"LC Frequency 1", 120.0},
          {"LC Slope 1", 4.0},
          {"HS Gain 1", -9.0},
          {"P2 Gain 1", 3.0},
          {"HC Frequency 2", 3500.0},
          {"HC Slope 2", 2.0},
          {"Level 2", 60.0}},
         {{"Stone Chamber.wav", 1.4, 59, 1.5, 1.0, 0.4}, {"Wood Chamber.wav", 1.1, 61, 1.2, 0.8, 0.3}}},
        {"Metallic Comb",
         {{"Comb Freq 1", 900.0}, {"Comb Mix 1", 60.0}, {"Wet", 70.0}, {"Out Gain", -3.0}},
         {{"Metal Box.wav", 0.9, 67, 0.7, 0.9, 0.8}}},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    return presets;
}
} // namespace Orvik::Tools::Presets
