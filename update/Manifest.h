#pragma once

#include "update/Version.h"

#include <juce_core/juce_core.h>

#include <map>

namespace ostrel::update
{
// One installer of one release, as the signed update list describes it.
struct Installer
{
    juce::String url;
    juce::int64 size = 0;
    juce::String sha256;
    juce::String minOs;
};

// One product of the update list.
struct Release
{
    juce::String product;
    juce::String name;
    juce::String notes;
    juce::String page;
    Version version;
    std::map<juce::String, Installer> installers;
};

// An accepted update list.
struct Manifest
{
    juce::String issued;
    juce::StringArray allowedHosts;
    std::map<juce::String, Release> products;
};

enum class Refusal : juce::int32
{
    none = 0,
    notAManifest = 1,
    notSigned = 2,
    badSignature = 3,
    badContent = 4
};

// What became of a fetched update list: the accepted list, or the first fault found in it.
struct Opened
{
    Refusal refusal = Refusal::none;
    juce::String message;
    Manifest manifest;
};
} // namespace ostrel::update
