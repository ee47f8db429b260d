// The card's panel and children for editor sizes from narrow to tall and low.

#include "CardFixture.h"

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
// The gap between the panel's edge and the column its children fill: the panel reduced by 22 on
// each side.
constexpr int kPadding = 22;

class CardLayout : public CardTest
{
protected:
    // Makes a new host for every layout and sizes it before the drive, so the card is laid out at
    // that size from the state's first report.
    void layOut (const char* state, juce::Point<int> size)
    {
        make ("1.0.1");
        host->setSize (size.x, size.y);
        driveTo (state);
    }
};

TEST_F (CardLayout, ThePanelAndItsChildrenFitEverySize)
{
    // Normal, narrow, low, tall and very low editors.
    const juce::Point<int> sizes[] = { { 1000, 962 }, { 400, 962 }, { 1000, 300 }, { 1000, 2000 }, { 1000, 150 } };
    for (const auto* state : { "checking", "available", "downloading", "failed" })
        for (const auto size : sizes)
        {
            SCOPED_TRACE (juce::String (state) + " at " + size.toString());
            layOut (state, size);
            auto& c = card();
            const auto panel = c.getPanel();

            // The panel is at most 492 wide, less 16 on each side. An editor 1000 wide gives a
            // panel 460 wide at x 270; one 400 wide gives 368 at x 16.
            EXPECT_EQ (panel.getWidth(), juce::jmin (size.x, 492) - 32);
            EXPECT_EQ (panel.getX(), size.x / 2 - panel.getWidth() / 2);
            EXPECT_EQ (panel.getY(), size.y / 2 - panel.getHeight() / 2);
            EXPECT_LE (panel.getHeight(), size.y - 32);

            const auto column = panel.reduced (kPadding);
            EXPECT_EQ (c.getTitle().getBounds().getTopLeft(), column.getTopLeft());
            for (auto* child : c.getChildren())
            {
                if (! child->isVisible())
                    continue;
                // A child may leave the column only by collapsing to no height, as the status does
                // in a very low card.
                EXPECT_TRUE (column.contains (child->getBounds()) || child->getHeight() == 0) << child->getComponentID();
                if (dynamic_cast<juce::TextButton*> (child) == nullptr)
                    EXPECT_EQ (child->getWidth(), column.getWidth());
            }

            // Buttons: on the bottom row, primary at its right end, the other 10 further in.
            auto& primary = c.getPrimary();
            auto& secondary = c.getSecondary();
            const auto rowRight = column.getRight();
            if (primary.isVisible())
            {
                EXPECT_EQ (primary.getRight(), rowRight);
                EXPECT_EQ (primary.getBottom(), column.getBottom());
                EXPECT_GE (primary.getWidth(), 96);
            }
            if (secondary.isVisible())
            {
                // Secondary ends 10 left of primary, or 10 in from the column's right edge when
                // primary is hidden.
                EXPECT_EQ (secondary.getRight(), (primary.isVisible() ? primary.getX() : rowRight) - 10);
                EXPECT_GE (secondary.getWidth(), 96);
            }
        }
}

TEST_F (CardLayout, TheNotesGrowWithTheEditorBetweenTheirLimits)
{
    struct Row
    {
        int height;
        int notes; // 0: whatever the room gives, within the limits
    };
    // Editors 2000 and 962 high give the notes their cap of 140; at 300 high the notes take what
    // the panel has left.
    for (const auto row : { Row { 2000, 140 }, Row { 962, 140 }, Row { 300, 0 } })
    {
        SCOPED_TRACE (row.height);
        layOut ("available", { 1000, row.height });
        auto& c = card();
        const auto notes = c.getNotes().getHeight();
        if (row.notes > 0)
            EXPECT_EQ (notes, row.notes);
        EXPECT_GE (notes, 48);
        EXPECT_LE (notes, 140);

        // The panel holds title, message, notes and buttons with their gaps, nothing more.
        const auto content = c.getTitle().getHeight() + 8 + c.getMessage().getHeight() + 54 + 2 * kPadding;
        // At 300 high the panel is capped at 268, so the notes get 268 - content - 10. A 2000-high
        // editor leaves the panel at content + 10 + 140.
        EXPECT_EQ (c.getPanel().getHeight(), juce::jmin (row.height - 32, content + 10 + notes));
        if (row.notes == 0)
            EXPECT_EQ (notes, row.height - 32 - content - 10);
    }
}

TEST_F (CardLayout, ALowCardClipsThePanelAndTheLastItemsGetWhatRemainsAboveTheButtons)
{
    for (const auto height : { 200, 150 })
    {
        SCOPED_TRACE (height);
        layOut ("available", { 1000, height });
        auto& c = card();
        // Heights of 200 and 150 give panels of 168 and 118, too low for the notes' minimum of 48.
        // The notes still end above the buttons.
        EXPECT_EQ (c.getPanel().getHeight(), height - 32);
        EXPECT_LT (c.getNotes().getHeight(), 48);
        EXPECT_LE (c.getNotes().getBottom(), c.getPrimary().getY());
    }

    layOut ("downloading", { 1000, 100 });
    // At 100 high the panel is 68 and the download status is squeezed to no height.
    EXPECT_EQ (card().getPanel().getHeight(), 100 - 32);
    EXPECT_EQ (card().getStatus().getHeight(), 0);
}

// What a label's picture shows: how many bands of rows hold ink (one for each drawn line, as the
// card's lines never touch) and the lowest such row.
struct Ink
{
    int bands = 0;
    int lastRow = -1;
};

// A row is inked when any pixel's alpha exceeds 64, so fainter pixels do not count. A band starts
// at each inked row that follows an uninked one. For example, inked rows 3 to 10 and 14 to 21 give
// 2 bands and lastRow 21.
Ink inkOf (juce::Component& label)
{
    constexpr juce::uint8 kInkAlpha = 64;
    const auto image = label.createComponentSnapshot (label.getLocalBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    Ink ink;
    bool previousRowInked = false;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool inked = false;
        // Stops scanning a row at its first inked pixel.
        for (int x = 0; x < image.getWidth() && ! inked; ++x)
            inked = pixels.getPixelColour (x, y).getAlpha() > kInkAlpha;
        if (inked)
        {
            ink.lastRow = y;
            if (! previousRowInked)
                ++ink.bands;
        }
        previousRowInked = inked;
    }
    return ink;
}

TEST_F (CardLayout, TheTitleAndMessageDrawTheLinesTheyAreMeasuredFor)
{
    for (const auto& state : harness::stateNames())
    {
        if (state == "idle")
            continue;
        for (const auto width : { 1000, 400, 250 })
        {
            layOut (state.toRawUTF8(), { width, 962 });
            auto& c = card();
            for (auto* label : { &c.getTitle(), &c.getMessage() })
            {
                SCOPED_TRACE (state + " at " + juce::String (width) + ": " + label->getText());
                ASSERT_TRUE (label->isVisible());
                const auto layout = label->layoutFor (label->getWidth());
                ASSERT_GT (layout.getNumLines(), 0);
                // A label's height is its layout's height rounded up, plus 4: a layout 37.2 high
                // gives a label 42 high.
                EXPECT_EQ (label->getHeight(), static_cast<int> (std::ceil (layout.getHeight())) + 4);

                // Every laid-out line, where the label paints it, lies inside the label.
                const auto bounds = label->getLocalBounds().toFloat();
                // Lines are laid out relative to the area inside the label's border, so their
                // bounds are shifted by that area's top left before the check.
                const auto origin = label->getBorderSize().subtractedFrom (label->getLocalBounds()).getTopLeft().toFloat();
                for (const auto& line : layout)
                    EXPECT_TRUE (bounds.contains (line.getLineBounds() + origin)) << (line.getLineBounds() + origin).toString();

                // The picture has as many lines as the layout, and no room for another under the last.
                const auto ink = inkOf (*label);
                EXPECT_EQ (ink.bands, layout.getNumLines());
                // Less than one font height lies between the last inked row and the label's
                // bottom, so the label has no room left for a line it did not draw.
                EXPECT_LT (label->getHeight() - 1 - ink.lastRow, label->getFont().getHeight());
            }
        }
    }
}

TEST_F (CardLayout, ANarrowCardWrapsItsTextsOnMoreLines)
{
    // The same state laid out at 1000 wide and then at 250 wide; only the message's height is
    // compared.
    layOut ("readyToInstall", { 1000, 962 });
    const auto wide = card().getMessage().getHeight();
    layOut ("readyToInstall", { 250, 962 });
    EXPECT_GT (card().getMessage().getHeight(), wide);
}
} // namespace
