#pragma once

// Filter design for the tube engine. Coefficients come out as five doubles in
// the order {b0, b1, a1, b2, a2} for
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
namespace brassel::dsn
{
inline constexpr int kFirstOrderHighPass = 15;
inline constexpr int kPeaking = 24;

// type 15: first-order high-pass at `frequency` with passband gain `gain`;
// any other type: second-order peaking filter with gain `gain` at `frequency`
// (a cut for gains below 1), matched to the analog magnitude up to Nyquist.
void design (double* coefficients, int type, double sampleRate, double frequency, double q, double gain);
} // namespace brassel::dsn
