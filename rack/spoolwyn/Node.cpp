/*
 * Forwards prepare, reset and reserve to every child and calls process on each child that is not
 * disabled, in list order. All children work on the same two buffers in place, so each one hears
 * the output of the one before it.
 */
#include "Node.h"

namespace spoolwyn::net
{

void Chain::prepare(double sampleRate)
{
    for (auto* child : children)
        child->prepare(sampleRate);
}

void Chain::reset()
{
    for (auto* child : children)
        child->reset();
}

void Chain::process(float* left, float* right, int numSamples)
{
    for (auto* child : children)
        if (! child->disabled)
            child->process(left, right, numSamples);
}

void Chain::reserve(int maxBlock)
{
    for (auto* child : children)
        child->reserve(maxBlock);
}

} // namespace spoolwyn::net
