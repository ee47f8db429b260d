/*
 * Implements the plug-in base shared by the ports: parameter values and their text, fixed vendor
 * and category answers, the program name, and a chunk of raw floats. Every parameter query checks
 * the index against the count from the Description, which is held by reference and so must outlive
 * the object. The name, label and default arrays must each hold numParams entries. Text is written
 * through copyCut or snprintf, so what is written ends in a zero.
 */
#include "airwindows/AudioEffectX.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostrel::airwindows
{

namespace
{

constexpr const char* kVendor = "airwindows";
constexpr int kVendorVersion = 1000;
constexpr int kPlugCategoryEffect = 1;
constexpr const char* kCanDo[] = {"plugAsChannelInsert", "plugAsSend", "x2in2out"};

// Copies at most maxChars characters of source and a terminating zero.
void copyCut(char* text, const char* source, int maxChars)
{
    // Stops at maxChars or at the terminator, so text needs maxChars + 1 bytes. With 8, "Dry/Wet"
    // fits whole and "Intensity" becomes "Intensit".
    int length = 0;
    while (length < maxChars && source[length] != '\0')
        ++length;
    std::memcpy(text, source, static_cast<std::size_t>(length));
    text[length] = '\0';
}

} // namespace

AudioEffectX::AudioEffectX(const Description& describedAs)
    : numParams(describedAs.numParams), description(describedAs)
{
    // numParams must not exceed kMaxParameters (6), the size of the array.
    std::copy(describedAs.defaults, describedAs.defaults + numParams, parameters.begin());
}

void AudioEffectX::setParameter(int index, float value)
{
    if (isParameter(index))
        parameters[static_cast<std::size_t>(index)] = value;
}

float AudioEffectX::getParameter(int index)
{
    return isParameter(index) ? parameters[static_cast<std::size_t>(index)] : 0.0f;
}

void AudioEffectX::getParameterName(int index, char* text)
{
    if (isParameter(index))
        copyCut(text, description.parameterNames[index], kMaxParamStrLen);
}

void AudioEffectX::getParameterDisplay(int index, char* text)
{
    if (isParameter(index))
        displayNumber(parameters[static_cast<std::size_t>(index)], text);
}

void AudioEffectX::getParameterLabel(int index, char* text)
{
    if (isParameter(index))
        copyCut(text, description.parameterLabels[index], kMaxParamStrLen);
}

bool AudioEffectX::getEffectName(char* text)
{
    // 63 characters plus the terminator fill the 64-byte field.
    copyCut(text, description.effectName, kMaxDisplayLen - 1);
    return true;
}

int AudioEffectX::getPlugCategory()
{
    return kPlugCategoryEffect;
}

bool AudioEffectX::getProductString(char* text)
{
    std::snprintf(text, kMaxDisplayLen, "%s %s", kVendor, description.effectName);
    return true;
}

bool AudioEffectX::getVendorString(char* text)
{
    copyCut(text, kVendor, kMaxDisplayLen - 1);
    return true;
}

int AudioEffectX::getVendorVersion()
{
    return kVendorVersion;
}

void AudioEffectX::getProgramName(char* text)
{
    copyCut(text, programName, kMaxProgramNameLen);
}

void AudioEffectX::setProgramName(char* text)
{
    copyCut(programName, text, kMaxProgramNameLen);
}

int AudioEffectX::getChunk(void** data, bool /*isPreset*/)
{
    // The buffer is not freed here and goes to the caller. For example, 3 parameters give 12
    // bytes.
    auto* chunk = static_cast<float*>(std::calloc(static_cast<std::size_t>(numParams), sizeof(float)));
    if (chunk != nullptr)
        std::copy(parameters.begin(), parameters.begin() + numParams, chunk);
    *data = chunk;
    return numParams * static_cast<int>(sizeof(float));
}

int AudioEffectX::setChunk(void* data, int /*byteSize*/, bool /*isPreset*/)
{
    const auto* chunk = static_cast<const float*>(data);
    // Reads numParams floats whatever byteSize says and clamps each one to 0..1, so 1.3 becomes 1.
    for (int i = 0; i < numParams; ++i)
        parameters[static_cast<std::size_t>(i)] = std::clamp(chunk[i], 0.0f, 1.0f);
    return 0;
}

int AudioEffectX::canDo(char* text)
{
    // Returns 1 for a listed capability and -1 for any other text.
    for (const char* item : kCanDo)
        if (std::strcmp(item, text) == 0)
            return 1;
    return -1;
}

void AudioEffectX::displayNumber(double value, char* text)
{
    char wide[kMaxDisplayLen];
    // Formats into the wide buffer and then cuts to 8 characters. For example, 0.5 gives "0.50"
    // and 123456.789 gives "123456.7".
    std::snprintf(wide, sizeof(wide), "%.2f", value);
    copyCut(text, wide, kMaxParamStrLen);
}

void AudioEffectX::displayText(const char* value, char* text)
{
    copyCut(text, value, kMaxParamStrLen);
}

} // namespace ostrel::airwindows
