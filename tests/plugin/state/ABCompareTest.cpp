/*
 * Tests the processor's A/B compare. One side is live in the parameters, and the other is stored
 * as a PARAMETERS tree with one PARAM child per parameter; liveIsB records which side is live.
 * swap exchanges the two sides, and copyAToB copies side A onto B. apply writes a given side's
 * values into the parameters. toSession and fromSession carry the stored side and the flag through
 * a session. The preset name and index travel with each side, while the page parameter is kept out
 * of the stored side.
 */
#include "StateFixture.h"

namespace
{
using ABCompare = twv::test::StateFixture;

// Sets the two tree properties a side carries along with its values, so a swap can be seen to
// exchange them.
void setPreset (OSTidewendAudioProcessor& p, const juce::String& name, int index)
{
    p.apvts.state.setProperty ("presetName", name, nullptr);
    p.apvts.state.setProperty ("presetIndex", index, nullptr);
}
} // namespace

TEST_F (ABCompare, FreshInstanceStoresDefaultsSoFirstSwapChangesNothing)
{
    // A fresh instance stores a side at the defaults, named "Default" with index -1, and without
    // the page.
    const auto side = storedSide (processor);
    EXPECT_EQ (side.getType().toString(), "PARAMETERS");
    EXPECT_EQ (side["presetName"].toString(), "Default");
    EXPECT_EQ (static_cast<int> (side["presetIndex"]), -1);
    EXPECT_FALSE (side.getChildWithProperty ("id", "pageNum").isValid());

    // Every ranged parameter but the page, in the processor's order.
    int index = 0;
    // Children must follow the processor's parameter order, skipping the page. The count check
    // after the loop rules out extra children.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID != "pageNum")
            EXPECT_EQ (side.getChild (index++)["id"].toString(), ranged->paramID);
    EXPECT_EQ (side.getNumChildren(), index);

    // The first swap makes B live from stored defaults, so values already at their defaults stay
    // put.
    processor.abCompare.swap();
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (get ("mix"), 100.0f);
    EXPECT_FLOAT_EQ (get ("input"), 0.0f);
}

TEST_F (ABCompare, SwapExchangesSidesAndTwoSwapsRestore)
{
    set ("mix", 40.0f);
    processor.abCompare.swap(); // B live with the defaults, A (mix 40) stored
    set ("mix", 70.0f);
    // B's display state is set while it is live; the next swap must store it with B.
    setPreset (processor, "Bee", 4);

    processor.abCompare.swap(); // A live again
    EXPECT_FALSE (processor.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (get ("mix"), 40.0f);
    // A's display state comes back with its values.
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "Default");
    EXPECT_EQ (static_cast<int> (processor.apvts.state["presetIndex"]), -1);
    EXPECT_FLOAT_EQ (storedValue (processor, "mix"), 70.0f);
    EXPECT_EQ (storedSide (processor)["presetName"].toString(), "Bee");

    processor.abCompare.swap(); // B live again, with its preset shown
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (get ("mix"), 70.0f);
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "Bee");
    EXPECT_EQ (static_cast<int> (processor.apvts.state["presetIndex"]), 4);
}

TEST_F (ABCompare, PageIsNeverTakenFromASide)
{
    // The page set while B was live (6) survives the swap back to A, whose page was 3.
    set ("pageNum", 3.0f);
    processor.abCompare.swap();
    set ("pageNum", 6.0f);
    processor.abCompare.swap();
    EXPECT_FLOAT_EQ (get ("pageNum"), 6.0f);
}

TEST_F (ABCompare, CopyAToBWithEitherSideLive)
{
    // A live: B becomes a capture of A, the parameters stay.
    set ("mix", 25.0f);
    // With A live, the stored B becomes a copy of the live values, and the parameters do not
    // change.
    processor.abCompare.copyAToB();
    EXPECT_FALSE (processor.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (get ("mix"), 25.0f);
    EXPECT_FLOAT_EQ (storedValue (processor, "mix"), 25.0f);
    processor.abCompare.swap();
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (get ("mix"), 25.0f);

    // B live: the parameters take A's values, A stays stored and B stays live.
    set ("mix", 80.0f);
    set ("input", -3.0f);
    // With B live, the parameters take the stored A's values: mix goes back to 25 and input to 0.
    // A stays stored and B stays live.
    processor.abCompare.copyAToB();
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_FLOAT_EQ (get ("mix"), 25.0f);
    EXPECT_FLOAT_EQ (get ("input"), 0.0f);
    EXPECT_FLOAT_EQ (storedValue (processor, "mix"), 25.0f);
}

TEST_F (ABCompare, ApplyLeavesUnlistedParametersAndIgnoresUnknownIds)
{
    set ("mix", 30.0f);
    set ("input", -2.0f);
    juce::ValueTree side ("PARAMETERS");
    for (const auto& [id, value] : { std::pair { "mix", 55.0 }, std::pair { "noSuchParam", 1.0 } })
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr).setProperty ("value", value, nullptr);
        side.appendChild (child, nullptr);
    }
    // Only listed ids are written, and the unknown id is skipped without error. The preset name
    // and index stay, because this side carries none.
    processor.abCompare.apply (side);
    EXPECT_FLOAT_EQ (get ("mix"), 55.0f);
    EXPECT_FLOAT_EQ (get ("input"), -2.0f);
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "Default");
    EXPECT_EQ (static_cast<int> (processor.apvts.state["presetIndex"]), -1);
}

TEST_F (ABCompare, SessionCarriesLiveFlagAndStoredSide)
{
    set ("mix", 12.0f);
    processor.abCompare.swap();
    // The session is a TWV_AB element with the live flag and one child, the stored side.
    const auto session = processor.abCompare.toSession();
    EXPECT_EQ (session.getType().toString(), "TWV_AB");
    EXPECT_EQ (session["live"].toString(), "b");
    ASSERT_EQ (session.getNumChildren(), 1);
    EXPECT_FLOAT_EQ (static_cast<float> (session.getChild (0).getChildWithProperty ("id", "mix")["value"]), 12.0f);

    // A copy: changing the session does not reach the stored side.
    session.getChild (0).getChildWithProperty ("id", "mix").setProperty ("value", 99.0, nullptr);
    EXPECT_FLOAT_EQ (storedValue (processor, "mix"), 12.0f);
}

TEST_F (ABCompare, FromSessionFallsBackPieceByPiece)
{
    struct Case
    {
        const char* name;
        const char* xml; // nullptr: no element at all
        bool liveIsB;
        float storedMix; // the live mix is 60 when the session is read
    };
    // Only a lowercase "b" makes B live; "B" or no flag gives A. A missing or mistagged side
    // leaves the stored mix at 60, a side that was read gives 5, and a non-finite value becomes
    // the default 100.
    const Case cases[] = {
        { "none", nullptr, false, 60.0f },
        { "no side", R"(<TWV_AB live="b"/>)", true, 60.0f },
        { "upper case flag", R"(<TWV_AB live="B"><PARAMETERS><PARAM id="mix" value="5"/></PARAMETERS></TWV_AB>)", false, 5.0f },
        { "no flag", R"(<TWV_AB><PARAMETERS><PARAM id="mix" value="5"/></PARAMETERS></TWV_AB>)", false, 5.0f },
        { "side b", R"(<TWV_AB live="b"><PARAMETERS><PARAM id="mix" value="5"/></PARAMETERS></TWV_AB>)", true, 5.0f },
        { "wrong side tag", R"(<TWV_AB live="b"><PARAMS><PARAM id="mix" value="5"/></PARAMS></TWV_AB>)", true, 60.0f },
        { "non-finite value", R"(<TWV_AB live="a"><PARAMETERS><PARAM id="mix" value="nan"/></PARAMETERS></TWV_AB>)", false, 100.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("mix", 60.0f);
        processor.abCompare.swap(); // leaves B live, so each case must set the flag itself
        set ("mix", 60.0f);
        // parseXML returns an owning pointer, and the null case passes nullptr on purpose.
        const auto element = c.xml != nullptr ? juce::parseXML (c.xml) : nullptr;
        processor.abCompare.fromSession (element.get());
        EXPECT_EQ (processor.abCompare.liveIsB.load(), c.liveIsB);
        EXPECT_FLOAT_EQ (storedValue (processor, "mix"), c.storedMix);
    }
}

TEST_F (ABCompare, StoredSideIsMigratedAndCompletedWithDefaults)
{
    // A live value away from the default shows that parameters missing from the side are filled
    // from defaults, not from the live state.
    set ("input", -5.0f);
    const auto element = juce::parseXML (
        R"(<TWV_AB live="a"><PARAMETERS><PARAM id="tail" value="50"/><PARAM id="pageNum" value="4"/></PARAMETERS></TWV_AB>)");
    processor.abCompare.fromSession (element.get());
    const auto side = storedSide (processor);

    // The old side's tail of 50 comes out as 100, and rdlyLevel and refreshMs appear though the
    // side held neither. The page of 4 is kept as given.
    EXPECT_FLOAT_EQ (static_cast<float> (side.getChildWithProperty ("id", "tail")["value"]), 100.0f);
    EXPECT_NEAR (static_cast<double> (side.getChildWithProperty ("id", "rdlyLevel")["value"]), -3.2, 1.0e-5);
    EXPECT_FLOAT_EQ (static_cast<float> (side.getChildWithProperty ("id", "refreshMs")["value"]), 5.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (side.getChildWithProperty ("id", "pageNum")["value"]), 4.0f);
    // Missing parameters come at their defaults, not at the live values.
    EXPECT_FLOAT_EQ (static_cast<float> (side.getChildWithProperty ("id", "input")["value"]), 0.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (side.getChildWithProperty ("id", "mix")["value"]), 100.0f);

    // Counts every ranged parameter, including the page.
    int ranged = 0;
    for (auto* p : processor.getParameters())
        ranged += dynamic_cast<juce::RangedAudioParameter*> (p) != nullptr ? 1 : 0;
    // Each parameter exactly once: what the side and the migration brought is not added again.
    EXPECT_EQ (side.getNumChildren(), ranged);

    // A side without a page does not gain one.
    const auto withoutPage = juce::parseXML (R"(<TWV_AB><PARAMETERS><PARAM id="mix" value="5"/></PARAMETERS></TWV_AB>)");
    // Replaces the stored side, so the counts below reflect only this session.
    processor.abCompare.fromSession (withoutPage.get());
    EXPECT_FALSE (storedSide (processor).getChildWithProperty ("id", "pageNum").isValid());
    EXPECT_EQ (storedSide (processor).getNumChildren(), ranged - 1);
}
