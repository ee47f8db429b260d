#pragma once

// The rate the tape tests run at, and a whole turn in radians for their sines.
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;
