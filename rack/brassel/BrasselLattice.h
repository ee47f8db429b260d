#pragma once

// The tube engine runs its filters in a lattice form: it realises the designed
// transfer function exactly and stays well-behaved while its coefficients ramp
// from one design to the next.
namespace brassel
{
struct LatticeCoefficients
{
    double k0 = 0.0, k1 = 0.0, k2 = 0.0, k3 = 0.0, a = 0.0;
};

// From a design {b0, b1, a1, b2, a2}.
inline LatticeCoefficients latticeFromDesign (const double* design)
{
    const double b0 = design[0], b1 = design[1], a1 = design[2], b2 = design[3], a2 = design[4];
    LatticeCoefficients c;
    c.a = a2;
    c.k2 = a1 / (1.0 + c.a);
    c.k1 = b1 - (1.0 + c.a) * c.k2 * b2;
    c.k0 = b0 - c.k2 * c.k1 - c.a * b2;
    c.k3 = b2;
    return c;
}

// Second-order lattice section, states s1 and s2.
struct LatticeState
{
    float s1 = 0.0f, s2 = 0.0f;

    float process (float x, float k0, float k1, float k2, float k3, float a)
    {
        const float t = x - a * s1;
        const float v = t - k2 * s2;
        const float u = a * t + s1;
        const float w = k2 * v + s2;
        const float out = k0 * v + k1 * w + k3 * u;
        s1 = w;
        s2 = v;
        return out;
    }

    // First-order form (a = 0, k3 = 0), the state is the last v.
    float processFirstOrder (float x, float k0, float k1, float k2)
    {
        const float v = x - k2 * s2;
        const float out = (k0 + k1 * k2) * v + k1 * s2;
        s2 = v;
        return out;
    }
};
} // namespace brassel
