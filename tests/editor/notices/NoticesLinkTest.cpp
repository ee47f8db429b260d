// The licence notices against what the deliverables really load: every shared library outside
// the C and C++ runtimes needs its section, and the parts built in statically are named.

#include <OstNoticesData.h>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <regex>

namespace
{
juce::String noticesText()
{
    int size = 0;
    const auto* data = OstNoticesData::getNamedResource ("THIRDPARTYNOTICES_txt", size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}

// Section headings: "3. libpng (PNG Reference Library License version 2)".
juce::StringArray sectionHeadings (const juce::String& text)
{
    juce::StringArray headings;
    const std::regex heading ("^[0-9]+\\. .+ \\(.+\\)$");
    for (const auto& line : juce::StringArray::fromLines (text))
        if (std::regex_match (line.toStdString(), heading))
            headings.add (line);
    return headings;
}

// The names of the shared objects a binary loads, as ldd lists them.
juce::StringArray sharedLibrariesOf (const juce::String& binary)
{
    juce::ChildProcess ldd;
    if (! ldd.start (juce::StringArray { "ldd", binary }))
        return {};
    juce::StringArray names;
    for (auto line : juce::StringArray::fromLines (ldd.readAllProcessOutput()))
    {
        line = line.trim();
        if (line.isEmpty())
            continue;
        names.add (line.upToFirstOccurrenceOf (" ", false, false).fromLastOccurrenceOf ("/", false, false));
    }
    return names;
}

// Part of every program on the system (and, in sanitizer builds, of the build alone): these
// need no notice of their own.
bool isSystemRuntime (const juce::String& soname)
{
    static const std::regex runtime (
        "^(linux-vdso|ld-linux[-a-z0-9_]*|libc|libm|libdl|libpthread|librt|libresolv|libutil|libanl|libstdc\\+\\+|libgcc_s|libasan|libubsan|libtsan)\\.so.*");
    return std::regex_match (soname.toStdString(), runtime);
}

struct Deliverable
{
    const char* name;
    const char* path;
};

class NoticesAgainstLink : public ::testing::TestWithParam<Deliverable>
{
};
} // namespace

TEST_P (NoticesAgainstLink, EverySharedLibraryHasASection)
{
    const auto text = noticesText();
    ASSERT_TRUE (juce::File (GetParam().path).existsAsFile()) << GetParam().path;
    const auto libraries = sharedLibrariesOf (GetParam().path);
    ASSERT_FALSE (libraries.isEmpty()) << "ldd listed nothing for " << GetParam().path;

    juce::StringArray listed;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.startsWith ("Shared library: "))
            listed.addTokens (line.fromFirstOccurrenceOf (": ", false, false).upToFirstOccurrenceOf (" (", false, false),
                              " ", "");
    for (const auto& library : libraries)
        if (! isSystemRuntime (library))
            EXPECT_TRUE (listed.contains (library))
                << GetParam().name << " loads " << library << " but the notices have no section for it:"
                << " rerun scripts/notices.sh";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, NoticesAgainstLink,
                          ::testing::Values (Deliverable { "VST3", TWV_VST3_BINARY },
                                             Deliverable { "Standalone", TWV_STANDALONE_BINARY }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Notices, NameWhatIsBuiltInAndNothingThatIsNot)
{
    const auto headings = sectionHeadings (noticesText());
    ASSERT_FALSE (headings.isEmpty());
    const auto hasSection = [&headings] (const juce::String& name)
    {
        for (const auto& heading : headings)
            if (heading.fromFirstOccurrenceOf (". ", false, false).startsWith (name + " ("))
                return true;
        return false;
    };
    // Built in statically: the effect ports, the framework, the typeface and the icons.
    for (const char* component : { "Airwindows", "JUCE", "DM Sans typeface", "Phosphor Icons" })
        EXPECT_TRUE (hasSection (component)) << "no section for " << component;
    // Switched off in this build, or not linked at all.
    for (const char* component : { "libFLAC", "FLAC", "Ogg Vorbis", "Monocypher" })
        EXPECT_FALSE (hasSection (component)) << component << " has a section but is not linked";

    // The framework's section covers the SDKs its wrappers compile in.
    const auto text = noticesText();
    for (const char* sdk : { "VST3_SDK", "LV2_SDK" })
        EXPECT_TRUE (text.contains (sdk)) << sdk;

    // Sections are numbered 1, 2, 3, ... in order.
    for (int i = 0; i < headings.size(); ++i)
        EXPECT_TRUE (headings[i].startsWith (juce::String (i + 1) + ". ")) << headings[i];
}
