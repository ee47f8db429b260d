#include "StateMigration.h"

#include "ParameterXmlNames.h"

#include <cmath>

namespace twv
{
namespace
{
constexpr const char* kEditorViewAttribute = "twvEditorView";

constexpr const char* kTailId = "tail";
constexpr const char* kDelayOnId = "rdlyOn";
constexpr const char* kDelayLevelId = "rdlyLevel";
constexpr const char* kReverbOnId = "rvbOn";
constexpr const char* kReverbLevelId = "rvbLevel";
constexpr const char* kRefreshSyncId = "refreshSync";
constexpr const char* kRefreshMsId = "refreshMs";
constexpr const char* kRefreshDivId = "refreshDiv";

constexpr double kFullTailPercent = 100.0;
constexpr float kPercent = 100.0f;
// The old tail faded the reverse delay in over its first 60 % and the reverb over its last 70 %.
constexpr float kDelayTailSpan = 0.6f;
constexpr float kReverbTailStart = 0.3f;
constexpr float kReverbTailSpan = 0.7f;
// Below this gain a path is as good as silent, so it is switched off rather than turned down.
constexpr float kSilentGain = 0.0001f;
constexpr float kGainFloorDb = -100.0f;
constexpr float kLevelStepsPerDb = 10.0f;
constexpr float kMinLevelDb = -60.0f;
constexpr float kMaxLevelDb = 12.0f;

constexpr double kRefreshSyncDefault = 1.0;
constexpr double kRefreshMsDefault = 5.0;
constexpr double kRefreshDivDefault = 0.0;

juce::XmlElement* findParameter (juce::XmlElement& xml, const char* id)
{
    for (auto* child : xml.getChildIterator())
        if (child->getStringAttribute (kIdAttribute) == id)
            return child;
    return nullptr;
}

void setOrCreate (juce::XmlElement& xml, const char* id, double value)
{
    auto* child = findParameter (xml, id);
    if (child == nullptr)
    {
        child = xml.createNewChildElement (kParamTag);
        child->setAttribute (kIdAttribute, id);
    }
    child->setAttribute (kValueAttribute, value);
}

// Moves a linear gain that used to scale a path into that path's level, or switches the path
// off when the gain left nothing audible.
void fold (juce::XmlElement& xml, const char* onId, const char* levelId, float gain)
{
    if (gain <= kSilentGain)
    {
        setOrCreate (xml, onId, 0.0);
        return;
    }

    const auto* level = findParameter (xml, levelId);
    const auto levelDb = level != nullptr ? static_cast<float> (level->getDoubleAttribute (kValueAttribute, 0.0)) : 0.0f;
    const auto gainDb = std::max (20.0f * std::log10 (gain), kGainFloorDb);
    const auto rounded = std::round ((levelDb + gainDb) * kLevelStepsPerDb) / kLevelStepsPerDb;
    setOrCreate (xml, levelId, juce::jlimit (kMinLevelDb, kMaxLevelDb, rounded));
}

float squaredUnit (float x)
{
    const auto clamped = std::min (std::max (x, 0.0f), 1.0f);
    return clamped * clamped;
}
} // namespace

void migrateState (juce::XmlElement& xml)
{
    xml.removeAttribute (kEditorViewAttribute);

    if (const auto* tail = findParameter (xml, kTailId))
    {
        const auto percent = static_cast<float> (tail->getDoubleAttribute (kValueAttribute, kFullTailPercent));
        const auto t = juce::jlimit (0.0f, 1.0f, percent / kPercent);
        if (t < 1.0f)
        {
            fold (xml, kDelayOnId, kDelayLevelId, squaredUnit (t / kDelayTailSpan));
            fold (xml, kReverbOnId, kReverbLevelId, squaredUnit ((t - kReverbTailStart) / kReverbTailSpan));
        }
    }
    setOrCreate (xml, kTailId, kFullTailPercent);

    if (findParameter (xml, kRefreshSyncId) == nullptr)
    {
        setOrCreate (xml, kRefreshSyncId, kRefreshSyncDefault);
        setOrCreate (xml, kRefreshMsId, kRefreshMsDefault);
        setOrCreate (xml, kRefreshDivId, kRefreshDivDefault);
    }
}
} // namespace twv
