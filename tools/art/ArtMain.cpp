// twv_art: draws the panel's pictures from the layout tables into a folder.
//
//   twv_art resources/pictures
//
// remakes every committed picture: the background, the overlays and the mode art. The same
// tables always give the same bytes. Before drawing it checks that no caption runs into a knob
// ring, an LED, a value label, an icon or a glass window, and stops naming each one that does.

#include "CaptionLayout.h"
#include "ModeArt.h"
#include "OverlayArt.h"
#include "PlateArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Encoder quality: the background carries fine grain; the small mode-art pictures are sharp lines.
constexpr float kBackgroundQuality = 0.82f;
constexpr float kModeArtQuality = 0.9f;

bool writeImage (const juce::Image& image, juce::ImageFileFormat& format, const juce::File& file)
{
    juce::MemoryOutputStream encoded;
    if (image.isNull() || ! format.writeImageToStream (image, encoded))
    {
        std::cerr << "twv_art: could not encode " << file.getFileName() << "\n";
        return false;
    }
    if (! file.replaceWithData (encoded.getData(), encoded.getDataSize()))
    {
        std::cerr << "twv_art: could not write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}

bool writeJpeg (const juce::Image& image, float quality, const juce::File& file)
{
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (quality);
    return writeImage (image, jpeg, file);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::PNGImageFormat png;
    return writeImage (image, png, file);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: twv_art OUTPUT_FOLDER\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "twv_art: could not create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto captions = twv::art::layoutCaptions();
    const auto collisions = twv::art::findCaptionCollisions (captions);
    for (const auto& collision : collisions)
        std::cerr << "twv_art: " << collision << "\n";
    if (! collisions.isEmpty())
        return 1;

    bool written = writeJpeg (twv::art::drawBackground (captions), kBackgroundQuality, folder.getChildFile ("TWV_bg.jpg"));
    for (const auto& overlay : twv::kOverlayRects)
        written = writePng (twv::art::drawOverlay (overlay), folder.getChildFile ("TWV_ov_" + juce::String (overlay.id) + ".png"))
               && written;
    for (const auto* name : twv::kModeArtNames)
        for (const int size : { 1, 2 })
            written = writeJpeg (twv::art::drawModeArt (name, size), kModeArtQuality,
                                 folder.getChildFile ("ma_" + juce::String (name) + "_" + juce::String (size) + "x.jpg"))
                   && written;
    return written ? 0 : 1;
}
