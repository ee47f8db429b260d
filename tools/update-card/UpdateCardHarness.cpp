// Shows the update card over a stand-in for the editor.
//
//   twv_update_card [--list <address>] [--key <64 hex digits>] [--home <address>] [--version <text>]
//   twv_update_card --state <name> --png <file> [--width <w>] [--height <h>]
//
// Without --state a window opens whose button checks for updates with the given settings (the
// build's own by default). With --state the checker is put in the named state by played-back
// reports, without a network, and a PNG of the window is written.

#include "tools/update-card/CardStates.h"
#include "tools/update-card/HarnessHost.h"

#include <iostream>

namespace
{
using namespace ostrel::update;

// Settings start from the build's own, and each option overrides one field; width and height
// default to the host's size.
struct Options
{
    UpdateSettings settings = UpdateSettings::fromBuild();
    juce::String version = "1.0.1";
    juce::String state;
    juce::File png;
    int width = harness::HarnessHost::kWidth;
    int height = harness::HarnessHost::kHeight;
};

// Reads the arguments as name-value pairs: an unknown name fails at once, and an odd count fails
// at the end, because the loop stops before an unpaired last argument. For example, "--state
// available --png" has three arguments and is rejected.
bool parse (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        const auto& name = args[i];
        const auto& value = args[i + 1];
        if (name == "--list")
            options.settings.listAddress = value;
        else if (name == "--key")
        {
            // The build's key is discarded before the given hex is loaded.
            options.settings.publicKey = {};
            options.settings.publicKey.loadFromHexString (value);
        }
        else if (name == "--home")
            options.settings.homePage = value;
        else if (name == "--version")
            options.version = value;
        else if (name == "--state")
            options.state = value;
        else if (name == "--png")
            options.png = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "--width")
            options.width = value.getIntValue();
        else if (name == "--height")
            options.height = value.getIntValue();
        else
            return false;
    }
    return args.size() % 2 == 0;
}

class HarnessWindow : public juce::DocumentWindow
{
public:
    explicit HarnessWindow (std::unique_ptr<harness::HarnessHost> host)
        : juce::DocumentWindow ("update card", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        // The window takes ownership of the host and resizes itself to fit it.
        setContentOwned (host.release(), true);
        setResizable (true, false);
    }

    // Ends the dispatch loop, which lets runWindow return.
    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

int writeStatePng (const Options& options)
{
    // IdleJobs keep the checker from starting real checks or downloads while the reports are
    // played back.
    auto host = std::make_unique<harness::HarnessHost> (options.version, options.settings, std::make_unique<harness::IdleJobs>());
    auto& checker = host->checker;
    // The host is sized before the window adopts it, so the window takes the requested size.
    host->setSize (options.width, options.height);
    HarnessWindow window (std::move (host));
    window.setVisible (true);

    // An unknown state exits with 2; a failed write exits with 1.
    if (! harness::driveToState (checker, options.state, harness::sampleDownloadedFile()))
    {
        std::cerr << "no such state: " << options.state << " (one of " << harness::stateNames().joinIntoString (", ") << ")\n";
        return 2;
    }
    // Lets pending asynchronous updates and repaints run before the snapshot is taken.
    constexpr int kSettleMs = 200;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (kSettleMs);

    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    // JUCE's FileOutputStream appends to an existing file, so the old PNG is deleted first.
    options.png.deleteFile();
    juce::FileOutputStream out (options.png);
    juce::PNGImageFormat format;
    if (! out.openedOk() || ! format.writeImageToStream (image, out))
    {
        std::cerr << "could not write " << options.png.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}

int runWindow (const Options& options)
{
    // No jobs are passed here, so the checker gets its default jobs, unlike in writeStatePng.
    HarnessWindow window (std::make_unique<harness::HarnessHost> (options.version, options.settings));
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    Options options;
    // Giving a state without a PNG path is a usage error, since nothing would be written.
    if (! parse (args, options) || (options.state.isNotEmpty() && options.png == juce::File()))
    {
        std::cerr << "usage: twv_update_card [--list <address>] [--key <hex>] [--home <address>] [--version <text>]\n"
                     "       twv_update_card --state <name> --png <file> [--width <w>] [--height <h>]\n";
        return 2;
    }

    // Must run before the JUCE initialiser and before the first window is created.
    harness::actAsStandaloneApplication();
    juce::ScopedJuceInitialiser_GUI gui;
    return options.state.isNotEmpty() ? writeStatePng (options) : runWindow (options);
}
