// This program counts allocations the same way the rack chain's tests do.
#include "rack/chain/AllocationCounter.cpp"
