#pragma once

// The plug-in base every port keeps from the collection it comes from. It carries the members
// and operations all ports share (sample rate, parameter storage, names, chunk, program name);
// each port supplies its two process routines, its tables and its display rules.

#include <array>
#include <cstdint>

namespace ostrel::airwindows
{

// The host callback of the original plug-in base; ports take it and ignore it.
using audioMasterCallback = std::intptr_t (*)(void* effect, std::int32_t opcode, std::int32_t index,
                                              std::intptr_t value, void* pointer, float option);

class AudioEffect
{
public:
    virtual ~AudioEffect() = default;

    virtual void processReplacing(float** inputs, float** outputs, int sampleFrames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, int sampleFrames) = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    virtual void getParameterName(int index, char* text) = 0;
    virtual void getParameterDisplay(int index, char* text) = 0;
    virtual void getParameterLabel(int index, char* text) = 0;
    virtual bool getEffectName(char* text) = 0;
    virtual int getPlugCategory() = 0;
    virtual bool getProductString(char* text) = 0;
    virtual bool getVendorString(char* text) = 0;
    virtual int getVendorVersion() = 0;
    virtual void getProgramName(char* text) = 0;
    virtual void setProgramName(char* text) = 0;
    virtual int getChunk(void** data, bool isPreset) = 0;
    virtual int setChunk(void* data, int byteSize, bool isPreset) = 0;
    virtual int canDo(char* text) = 0;
};

class AudioEffectX : public AudioEffect
{
public:
    // The most parameters any port has.
    static constexpr int kMaxParameters = 6;
    // Text fields: names and labels are cut to this many characters, display texts are
    // formatted into the long field and then cut.
    static constexpr int kMaxParamStrLen = 8;
    static constexpr int kMaxDisplayLen = 64;
    static constexpr int kMaxProgramNameLen = 24;
    static constexpr float kDefaultSampleRate = 44100.0f;

    struct Description
    {
        const char* effectName;
        int numParams;
        const char* const* parameterNames; // numParams entries
        const char* const* parameterLabels; // numParams entries, "" for none
        const float* defaults; // numParams entries
    };

    explicit AudioEffectX(const Description& description);

    // The algorithms were tuned at 44.1 kHz; lengths and rates scale with the sample rate
    // relative to it.
    static constexpr double kInverseReferenceRate = 2.2675736961451248e-05; // 1 / 44100

    float getSampleRate() const { return sampleRate; }
    void setSampleRate(float rate) { sampleRate = rate; }
    int getNumParams() const { return numParams; }

    // Stores the value as it is, without clamping; an index outside the table is ignored.
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void getParameterName(int index, char* text) override;
    // "%.2f" of the stored value; ports with other rules override it.
    void getParameterDisplay(int index, char* text) override;
    void getParameterLabel(int index, char* text) override;
    bool getEffectName(char* text) override;
    int getPlugCategory() override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    int getVendorVersion() override;
    void getProgramName(char* text) override;
    void setProgramName(char* text) override;
    int getChunk(void** data, bool isPreset) override;
    int setChunk(void* data, int byteSize, bool isPreset) override;
    int canDo(char* text) override;

protected:
    // The sample rate relative to 44.1 kHz.
    double rateScale() const { return static_cast<double>(sampleRate) * kInverseReferenceRate; }
    double parameter(int index) const { return static_cast<double>(parameters[static_cast<std::size_t>(index)]); }
    bool isParameter(int index) const { return index >= 0 && index < numParams; }
    // Writes value with "%.2f" into text, cut to the display length.
    static void displayNumber(double value, char* text);
    static void displayText(const char* value, char* text);

    float sampleRate = kDefaultSampleRate;
    int numParams;
    std::array<float, kMaxParameters> parameters {};

private:
    const Description& description;
    char programName[kMaxProgramNameLen + 1] = "Default";
};

// A port's two process routines run one block routine, templated on the sample type: the
// algorithm is the same on both paths and only the output stage differs.
template <class Port>
class PortBase : public AudioEffectX
{
public:
    using AudioEffectX::AudioEffectX;

    void processReplacing(float** inputs, float** outputs, int sampleFrames) final
    {
        static_cast<Port*>(this)->processBlock(inputs, outputs, sampleFrames);
    }

    void processDoubleReplacing(double** inputs, double** outputs, int sampleFrames) final
    {
        static_cast<Port*>(this)->processBlock(inputs, outputs, sampleFrames);
    }
};

} // namespace ostrel::airwindows
