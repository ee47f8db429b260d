#pragma once

#include "BiquadNode.h"
#include "CompNode.h"
#include "GainNode.h"
#include "HostParams.h"
#include "LinkwitzNode.h"
#include "NetworkTables.h"
#include "Node.h"
#include "SatuNode.h"
#include "Shapers.h"
#include "SoftBypass.h"
#include "SvfEqNode.h"
#include "SvfSeries.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace spoolwyn
{

using net::AsinhShaper;
using net::AtanShaper;
using net::BiquadNode;
using net::CompNode;
using net::GainNode;
using net::LinkwitzNode;
using net::SoftBypass;
using net::SvfEqNode;

// A tape machine: three machine models with three tape speeds each, a
// saturator, a low-frequency bump, linkable input and output levels, dry/wet
// mix, tape noise (a mains hum plus hiss) and stereo width. The sound is a
// fixed network of small nodes built once by build(); the thirteen host
// parameters switch and set its parts.
//
// Use: build(), prepare(), then setHostParam() and processBlock(). Single
// threaded; every call runs on its caller's thread.
class SpoolwynEngine
{
public:
    static constexpr int kNumControls = HostParam::count;
    // The network never sees a chunk longer than this.
    static constexpr int kMaxChunk = 512;

    // Leaves the buffers as they are: the routing groups' placeholder.
    class Pass : public net::Node
    {
    public:
        void process(float*, float*, int) override {}
    };

    // Runs the dry path on the block and the wet path on a copy, then adds them.
    class Split : public net::Node
    {
    public:
        void prepare(double rate) override;
        void reset() override;
        void process(float* left, float* right, int numSamples) override;
        void reserve(int maxBlock) override;

        net::Node* dry = nullptr;
        net::Node* wet = nullptr;
        std::vector<float> leftCopy, rightCopy;
    };

    // Tape noise: a 41 Hz hum and white hiss at one level, added to both
    // channels before the network.
    struct NoiseGen
    {
        static constexpr float kHumHz = 41.0f;
        static constexpr double kHumRampSeconds = 0.02;
        static constexpr double kHissRampSeconds = 0.2;
        static constexpr double kIncrementRampSeconds = 0.05;
        static constexpr std::uint64_t kInitialState = 0x2545F4914F6CDD1DULL;

        template <typename T>
        struct Ramp
        {
            T current {};
            T target {};
            T step {};
            std::int32_t length = 0;
            std::int32_t remaining = 0;

            T advance();
            void glideTo(T value);
            void jumpToTarget();
        };

        void prepare(double rate);
        void setLevel(float level);
        void addTo(float* left, float* right, int numSamples);

        Ramp<float> hum;
        Ramp<float> hiss;
        Ramp<double> increment;
        double phase = 0.0;
        double sampleRate = 48000.0;
        float humFrequency = kHumHz;
        std::uint64_t state = kInitialState;
    };

    SpoolwynEngine() = default;
    ~SpoolwynEngine();
    SpoolwynEngine(const SpoolwynEngine&) = delete;
    SpoolwynEngine& operator=(const SpoolwynEngine&) = delete;

    // Makes the node network and puts the engine at its defaults: model A at
    // the middle speed, fully wet, unity levels, noise, saturator and bump off.
    void build();
    void prepare(double newSampleRate, int maxBlock);
    // Sets one host parameter from a normalised 0..1 value; indices outside
    // 0..12 and values that change nothing are ignored.
    void setHostParam(int index, double normalised);
    void processBlock(float* left, float* right, int numSamples);

    // Takes a whole set of thirteen plain values at once, re-prepares and
    // resets the network and re-applies every value.
    void restoreControls(const float* newControls);
    // Applies one plain value to the network.
    void callback(int index, float value);

    void setMix(double mix);
    void setSat(double amount);
    void setInputDb(double db);
    void setOutputDb(double db);
    void setSwitch3(SoftBypass* const* groups, int selected);
    void setIps(int speed);

    std::vector<std::unique_ptr<net::Node>> nodes;
    net::Chain root;
    Split* split = nullptr;
    GainNode* dryGain = nullptr;
    GainNode* wetGain = nullptr;
    GainNode* inputGain = nullptr;
    GainNode* outputGain = nullptr;
    GainNode* makeupGains[3] = {};
    SvfEqNode* inputBells[2] = {};
    SvfEqNode* bumpShelf = nullptr;
    AtanShaper* shaperA = nullptr;
    AtanShaper* shaperB = nullptr;
    AsinhShaper* shaperC = nullptr;
    SoftBypass* routeGroups[2] = {};
    SoftBypass* saturatorGroup = nullptr;
    SoftBypass* bumpGroup = nullptr;
    SoftBypass* models[3] = {};
    SoftBypass* speedEqA[3] = {};
    SoftBypass* speedEqB[3] = {};
    SoftBypass* speedCompB[3] = {};
    SoftBypass* speedEqC[3] = {};
    SoftBypass* speedCompC[3] = {};
    LinkwitzNode* subsonic = nullptr;
    NoiseGen noise;
    float controls[kNumControls] = {};
    float lastSent[kNumControls] = {};
    bool sent[kNumControls] = {};
    float width = 1.0f;
    bool bypassAll = false;
    double sampleRate = 48000.0;
    std::int32_t blockSize = kMaxChunk;

private:
    template <typename NodeType>
    NodeType* mk();
    SoftBypass* sb(std::initializer_list<net::Node*> children, bool bypassed);
    SvfEqNode* svf(double frequency, double q, double gainDb, int type, bool bypassed);
    BiquadNode* biq(double frequency, int type);
    template <typename Table>
    SoftBypass* speedEq(const Table& filters);
    SoftBypass* speedComp(const tables::Compressor& settings);
    CompNode* comp(const tables::Compressor& settings);
    GainNode* fixedGain(double db);

    void buildModelA();
    void buildModelB();
    void buildModelC();
    void switchModel(float model, float speed);
    void applyGroupSwitch(SoftBypass* group, float value);
    void applyRouting(float value);
    void applyInput(float db);
    void applyOutput(float db);
};

} // namespace spoolwyn
