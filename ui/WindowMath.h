// Small exact arithmetic of the window rules.
#pragma once

// numerator / denominator rounded to the nearest integer, halves to the even
// neighbour; exact for integers (no binary floating-point error). denominator > 0.
inline int RoundHalfEvenRatio(long long numerator, long long denominator)
{
    long long quotient = numerator / denominator;
    long long remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    const long long twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        ++quotient;
    return static_cast<int>(quotient);
}
