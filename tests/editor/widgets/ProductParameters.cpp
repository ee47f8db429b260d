/*
 * ProductParameters owns a ParameterHost through a unique_ptr and forwards each call to it. The
 * destructor is defaulted here, where Host is complete, since unique_ptr must see the full type to
 * delete it.
 */
#include "ProductParameters.h"

#include "support/ParameterHost.h"

namespace twv::test
{
struct ProductParameters::Host : ParameterHost
{
};

ProductParameters::ProductParameters() : host (std::make_unique<Host>()) {}
ProductParameters::~ProductParameters() = default;

juce::AudioProcessorValueTreeState& ProductParameters::state()
{
    return host->apvts;
}

void ProductParameters::setNormalised (const juce::String& id, float value)
{
    host->setNormalised (id, value);
}

void ProductParameters::setPlain (const juce::String& id, float value)
{
    host->setPlain (id, value);
}

float ProductParameters::defaultNormalised (const juce::String& id)
{
    return host->defaultNormalised (id);
}
} // namespace twv::test
