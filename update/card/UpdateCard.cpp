#include "update/card/UpdateCard.h"

#include "update/Platform.h"
#include "update/Utf8Text.h"
#include "update/card/CardTexts.h"

namespace ostrel::update
{
namespace
{
    // The card's measures, in pixels.
    constexpr int kMaxCardWidth = 492;
    constexpr int kPanelInset = 16;       // the panel is the card's width less twice this
    constexpr int kPanelPadding = 22;     // inside the panel, on every side
    constexpr int kPanelOuterMargin = 32; // the panel is never taller than the card less this
    constexpr int kMessageGap = 8;
    constexpr int kNotesGap = 10;
    constexpr int kNotesMin = 48;
    constexpr int kNotesMax = 140;
    constexpr int kBarGap = 14;
    constexpr int kBarHeight = 18;
    constexpr int kStatusGap = 6;
    constexpr int kStatusHeight = 18;
    constexpr int kButtonRowHeight = 34;
    constexpr int kButtonRowBlock = 54; // the row and the gap above it
    constexpr int kProgressBlock = kBarGap + kBarHeight + kStatusGap + kStatusHeight;
    constexpr int kButtonMinTextWidth = 72;
    constexpr int kButtonPadding = 24;
    constexpr int kButtonGap = 10;

    constexpr float kTitleFontHeight = 19.0f;
    constexpr float kMessageFontHeight = 14.5f;
    constexpr float kStatusFontHeight = 13.0f;
    constexpr float kNotesFontHeight = 14.0f;

    constexpr float kDimAlpha = 0.55f;
    constexpr float kPanelCorner = 10.0f;
    constexpr float kOutlineContrast = 0.18f;

    // The framework's default typeface at that height, as the card's look-and-feel replaces it.
    juce::Font cardFont (juce::LookAndFeel& look, float height, bool bold)
    {
        const juce::Font plainFont (height, bold ? juce::Font::bold : juce::Font::plain);
        // A look without a bold face of its own keeps the framework's bold.
        if (auto face = look.getTypefaceForFont (plainFont); face != nullptr && (! bold || face->getStyle().containsIgnoreCase ("bold")))
            return juce::Font (face).withHeight (height);
        return plainFont;
    }

    // Takes up to wanted from what is left and gives what it got.
    int take (int& left, int wanted)
    {
        const auto got = juce::jlimit (0, left, wanted);
        left -= got;
        return got;
    }
} // namespace

UpdateChecker::Overlay::Overlay (UpdateChecker& owner)
    : checker (owner)
{
    // Nothing of the editor under the card can be clicked or typed into while it shows.
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    title.setJustificationType (juce::Justification::topLeft);
    message.setJustificationType (juce::Justification::topLeft);
    status.setJustificationType (juce::Justification::centredLeft);
    notes.setMultiLine (true, true);
    notes.setReadOnly (true);
    notes.setScrollbarsShown (true);
    notes.setCaretVisible (false);
    applyFonts();

    for (auto* button : { &primary, &secondary })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setWantsKeyboardFocus (true);
    }
    primary.setComponentID ("primary");
    secondary.setComponentID ("secondary");
    primary.onClick = [this] { checker.primaryClicked(); };
    secondary.onClick = [this] { checker.closeCard(); };

    for (auto* child : std::initializer_list<juce::Component*> { &title, &message, &notes, &bar, &status, &primary, &secondary })
        addChildComponent (child);
}

UpdateChecker::Overlay::~Overlay() = default;

void UpdateChecker::Overlay::applyFonts()
{
    auto& overlayLook = getLookAndFeel();
    title.setFont (cardFont (overlayLook, kTitleFontHeight, true));
    message.setFont (cardFont (overlayLook, kMessageFontHeight, false));
    status.setFont (cardFont (overlayLook, kStatusFontHeight, false));
    notes.setFont (cardFont (overlayLook, kNotesFontHeight, false));
    notes.applyFontToAllText (notes.getFont());
}

void UpdateChecker::Overlay::lookAndFeelChanged()
{
    applyFonts();
}

void UpdateChecker::Overlay::configure()
{
    const auto texts = cardTextsFor (checker, kPlatformKey);

    applyFonts();
    title.setText (texts.title, juce::dontSendNotification);
    message.setText (texts.message, juce::dontSendNotification);
    notes.setText (notesForCard (checker.getRelease().notes), false);
    primary.setButtonText (texts.primary);
    secondary.setButtonText (texts.secondary);

    title.setVisible (texts.title.isNotEmpty());
    message.setVisible (texts.message.isNotEmpty());
    notes.setVisible (texts.notes);
    bar.setVisible (texts.progress);
    status.setVisible (texts.progress);
    primary.setVisible (texts.primary.isNotEmpty());
    secondary.setVisible (texts.secondary.isNotEmpty());

    refreshProgress();
    resized();
    repaint();

    if (isShowing())
    {
        if (primary.isVisible())
            primary.grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
}

void UpdateChecker::Overlay::refreshProgress()
{
    constexpr double kBytesPerMegabyte = 1000000.0;
    constexpr int kMegabyteDecimals = 1;

    if (checker.getState() == State::verifying)
    {
        bar.value = -1.0;
        status.setText ("Checking size and checksum" + juce::String::charToString (kEllipsis),
                        juce::dontSendNotification);
    }
    else
    {
        bar.value = checker.getProgress();
        const auto megabytes = [] (juce::int64 bytes)
        { return juce::String (static_cast<double> (bytes) / kBytesPerMegabyte, kMegabyteDecimals); };
        status.setText (megabytes (checker.getReceived()) + " of " + megabytes (checker.getInstaller().size) + " MB",
                        juce::dontSendNotification);
    }
    bar.repaint();
}

void UpdateChecker::Overlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (kDimAlpha));

    const auto panelColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (panelColour);
    g.fillRoundedRectangle (panel.toFloat(), kPanelCorner);

    g.setColour (panelColour.contrasting (kOutlineContrast));
    g.drawRoundedRectangle (static_cast<float> (panel.getX()) + 0.5f,
                            static_cast<float> (panel.getY()) + 0.5f,
                            static_cast<float> (juce::jmax (0, panel.getWidth() - 1)),
                            static_cast<float> (juce::jmax (0, panel.getHeight() - 1)),
                            kPanelCorner, 1.0f);
}

void UpdateChecker::Overlay::fitTexts (int columnWidth, int room, int& titleHeight, int& messageHeight) const
{
    // Measured by the layout the labels paint, at the width they are given below.
    const auto width = juce::jmax (0, columnWidth);
    const auto gap = message.isVisible() ? kMessageGap : 0;
    titleHeight = title.isVisible() ? title.heightFor (width) : 0;
    messageHeight = message.isVisible() ? message.heightFor (width) : 0;
    if (titleHeight + gap + messageHeight <= room)
        return;

    // Too tall together: the title keeps what the whole message leaves it, and at least half the
    // room, or all of it when its first line needs that; the message takes the rest. Each shows
    // the whole lines that fit.
    const auto textRoom = juce::jmax (0, room - gap);
    if (title.isVisible())
    {
        titleHeight = title.heightWithin (width, juce::jmax (textRoom - messageHeight, textRoom / 2));
        if (titleHeight == 0)
            titleHeight = title.heightWithin (width, textRoom);
    }
    if (message.isVisible())
        messageHeight = message.heightWithin (width, juce::jmax (0, textRoom - titleHeight));
}

void UpdateChecker::Overlay::resized()
{
    const auto cardWidth = juce::jmin (getWidth(), kMaxCardWidth);
    const auto panelWidth = cardWidth - 2 * kPanelInset;
    const auto columnWidth = panelWidth - 2 * kPanelPadding;

    const bool buttonsShow = primary.isVisible() || secondary.isVisible();
    const auto buttonsBlock = buttonsShow ? kButtonRowBlock : 0;
    const auto fixedHeight = buttonsBlock + (bar.isVisible() ? kProgressBlock : 0) + 2 * kPanelPadding;
    const auto availableHeight = getHeight() - kPanelOuterMargin;

    // The title and the message share what the panel has beside the buttons and the progress, so
    // that however long they are, those stay in view; the notes take what the texts leave.
    int titleHeight = 0;
    int messageHeight = 0;
    fitTexts (columnWidth, availableHeight - fixedHeight, titleHeight, messageHeight);

    const auto contentHeight = titleHeight + (messageHeight > 0 ? messageHeight + kMessageGap : 0) + fixedHeight;
    const auto notesHeight = notes.isVisible() ? juce::jlimit (kNotesMin, kNotesMax, availableHeight - contentHeight - kNotesGap) : 0;
    const auto panelHeight = juce::jmin (availableHeight, contentHeight + (notesHeight > 0 ? notesHeight + kNotesGap : 0));

    panel = { getWidth() / 2 - panelWidth / 2, getHeight() / 2 - panelHeight / 2, panelWidth, panelHeight };

    const auto columnX = panel.getX() + kPanelPadding;
    const auto columnW = juce::jmax (0, columnWidth);
    // The column above the buttons' row; what does not fit there gets what remains, down to nothing.
    auto left = juce::jmax (0, panelHeight - 2 * kPanelPadding - buttonsBlock);
    auto nextY = panel.getY() + kPanelPadding;
    const auto place = [&] (juce::Component& child, int gap, int height)
    {
        nextY += take (left, gap);
        const auto got = take (left, height);
        child.setBounds (columnX, nextY, columnW, got);
        nextY += got;
    };

    place (title, 0, titleHeight);
    if (message.isVisible())
        place (message, messageHeight > 0 ? kMessageGap : 0, messageHeight);
    if (notesHeight > 0)
        place (notes, kNotesGap, notesHeight);
    if (bar.isVisible())
    {
        place (bar, kBarGap, kBarHeight);
        place (status, kStatusGap, kStatusHeight);
    }

    if (! buttonsShow)
        return;

    const auto rowHeight = juce::jlimit (0, kButtonRowHeight, panelHeight - 2 * kPanelPadding);
    const auto rowY = panel.getBottom() - kPanelPadding - rowHeight;
    auto rowLeft = juce::jmax (0, panel.getWidth() - 2 * kPanelPadding);
    const auto rowX = panel.getX() + kPanelPadding;
    const auto placeButton = [&] (juce::TextButton& button)
    {
        const auto wanted = juce::jmax (button.getBestWidthForHeight (kButtonRowHeight), kButtonMinTextWidth) + kButtonPadding;
        const auto width = take (rowLeft, wanted);
        button.setBounds (rowX + rowLeft, rowY, width, rowHeight);
    };

    if (primary.isVisible())
        placeButton (primary);
    if (secondary.isVisible())
    {
        take (rowLeft, kButtonGap);
        placeButton (secondary);
    }
}

bool UpdateChecker::Overlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && (secondary.isVisible() || checker.getState() != State::verifying))
        checker.closeCard();
    // Every key stops here, so nothing reaches the editor behind the card.
    return true;
}
} // namespace ostrel::update
