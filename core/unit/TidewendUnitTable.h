#pragma once

#include "UnitCharacter.h"

namespace ostrel::unit::tables::Tidewend
{

// This product's unit table: 35 deviated settings.
extern const Table table;

// Row indices of the table, in table order; every consumer looks its entries up by these.
enum EntryIndex : int
{
    reverseDelayRegen = 0,
    reverseDelayTone = 1,
    reverseReverbDecay = 2,
    gateThreshold = 3,
    gateHold = 4,
    pumpSidechain = 5,
    lopassFreq = 6,
    hipassFreq = 7,
    telephoneBand = 8,
    saturationDrive = 9,
    distortionDrive = 10,
    exciterAmount = 11,
    vibratoDepth = 12,
    tremoloRate = 13,
    tremoloDepth = 14,
    tapesimDrive = 15,
    tapesimWowDepth = 16,
    tapesimFlutterDepth = 17,
    chorusRate = 18,
    chorusDepth = 19,
    flangerRate = 20,
    flangerDepth = 21,
    phaserRate = 22,
    phaserCentre = 23,
    delayRegen = 24,
    delayTone = 25,
    reverbDecay = 26,
    reverbDiffusion = 27,
    compressorThreshold = 28,
    compressorRatio = 29,
    compressorRelease = 30,
    limiterRelease = 31,
    vinylLevel = 32,
    outputLeftRight = 33,
    trimOutput = 34,
    numEntries = 35
};

} // namespace ostrel::unit::tables::Tidewend
