#pragma once

#include "rack/RackModule.h"

namespace twv::test
{
// A rack module that leaves the audio as it is, with no latency, the default sub-chunk and no
// tail: it fills the slots a test does not look at, so only the modules under test act.
class PassThroughSlot : public RackModule
{
public:
    void prepare (double, int) override {}
    void process (float*, float*, int, const float*) override {}
};
} // namespace twv::test
