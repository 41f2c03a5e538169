#pragma once
// How a picture looks to players with the three common colour-vision deficiencies, and how far
// apart two colours lie in brightness. The simulations are the published full-strength matrices of
// Machado, Oliveira and Fernandes (2009), applied to linear RGB; luminance and contrast are those
// of the web's accessibility guidelines (relative luminance, (L1 + 0.05) / (L2 + 0.05)).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace TestSupport {

struct LinearRGB {
    float r = 0, g = 0, b = 0;
};

enum class ColourVision { Normal, Protanopia, Deuteranopia, Tritanopia };

inline const char* ColourVisionName(ColourVision p_vision) {
    switch (p_vision) {
    case ColourVision::Protanopia:
        return "protanopia";
    case ColourVision::Deuteranopia:
        return "deuteranopia";
    case ColourVision::Tritanopia:
        return "tritanopia";
    default:
        return "normal";
    }
}

// An sRGB channel (0..255) in linear light.
inline float LinearChannel(std::uint8_t p_value) {
    const float c = float(p_value) / 255.f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline LinearRGB Linear(std::uint8_t p_r, std::uint8_t p_g, std::uint8_t p_b) {
    return {LinearChannel(p_r), LinearChannel(p_g), LinearChannel(p_b)};
}

// The colour as a viewer with the given deficiency sees it (severity 1).
inline LinearRGB Simulate(LinearRGB p_colour, ColourVision p_vision) {
    using Matrix = std::array<float, 9>;
    static constexpr Matrix Protan{0.152286f, 1.052583f,  -0.204868f, 0.114503f, 0.786281f,
                                   0.099216f, -0.003882f, -0.048116f, 1.051998f};
    static constexpr Matrix Deutan{0.367322f, 0.860646f,  -0.227968f, 0.280085f, 0.672501f,
                                   0.047413f, -0.011820f, 0.042940f,  0.968881f};
    static constexpr Matrix Tritan{1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f,
                                   0.147602f, 0.004733f,  0.691367f,  0.303900f};
    const Matrix* m = nullptr;
    switch (p_vision) {
    case ColourVision::Protanopia:
        m = &Protan;
        break;
    case ColourVision::Deuteranopia:
        m = &Deutan;
        break;
    case ColourVision::Tritanopia:
        m = &Tritan;
        break;
    default:
        return p_colour;
    }
    const Matrix& k = *m;
    auto row = [&](int i) {
        return std::clamp(k[i * 3] * p_colour.r + k[i * 3 + 1] * p_colour.g +
                              k[i * 3 + 2] * p_colour.b,
                          0.f, 1.f);
    };
    return {row(0), row(1), row(2)};
}

inline float RelativeLuminance(LinearRGB p_colour) {
    return 0.2126f * p_colour.r + 0.7152f * p_colour.g + 0.0722f * p_colour.b;
}

inline float ContrastRatio(float p_a, float p_b) {
    const float high = std::max(p_a, p_b), low = std::min(p_a, p_b);
    return (high + 0.05f) / (low + 0.05f);
}

} // namespace TestSupport
