/*
 * Reads the rendered frame back, averages it down to a small picture, blurs that in floating point
 * and hands it to the Image on the same object as a new texture. Enabling the component runs
 * Capture, which can also be called directly for a fresh snapshot. Without an Image, initialised
 * graphics or a readable frame, Capture returns early and the Image keeps what it had.
 */
#include "platform/ui/UIBlurredBackdrop.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/render/Graphics.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"

namespace Engine {

namespace {

// One box pass along rows (p_stride 4) or columns (p_stride 4 * width), in place.
void BoxPass(std::vector<float>& p_pixels, int p_width, int p_height, int p_radius, bool p_rows) {
    int lines = p_rows ? p_height : p_width;
    int length = p_rows ? p_width : p_height;
    // Results are gathered here first because the moving window still reads this line's unblurred
    // pixels; writing them straight back would feed blurred values into the sum.
    std::vector<float> line(size_t(length) * 4);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float* {
            int x = p_rows ? i : l, y = p_rows ? l : i;
            return &p_pixels[(size_t(y) * p_width + x) * 4];
        };
        float sum[4] = {0, 0, 0, 0};
        // A running window with the edges repeated.
        for (int k = -p_radius; k <= p_radius; ++k) {
            const float* p = at(std::clamp(k, 0, length - 1));
            for (int c = 0; c < 4; ++c)
                sum[c] += p[c];
        }
        float n = float(2 * p_radius + 1);
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c)
                line[size_t(i) * 4 + c] = sum[c] / n;
            // Sliding the sum keeps the cost per pixel independent of the radius. With radius 1,
            // the window at 0 holds pixels 0, 0, 1; dropping 0 and adding 2 gives 0, 1, 2 for the
            // next pixel.
            const float* out = at(std::clamp(i - p_radius, 0, length - 1));
            const float* in = at(std::clamp(i + p_radius + 1, 0, length - 1));
            for (int c = 0; c < 4; ++c)
                sum[c] += in[c] - out[c];
        }
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c)
                at(i)[c] = line[size_t(i) * 4 + c];
    }
}

} // namespace

void UIBlurredBackdrop::Capture() {
    auto* image = gameObject()->GetComponent<Image>();
    if (!image || !Graphics::initialized())
        return;
    std::vector<std::uint8_t> frame;
    int w = 0, h = 0;
    if (!Graphics::ReadFrame(frame, w, h) || w <= 0 || h <= 0)
        return;
    int k = std::max(1, downscale);
    int sw = std::max(1, w / k), sh = std::max(1, h / k);
    std::vector<float> small(size_t(sw) * sh * 4, 0.f);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            float* out = &small[(size_t(y) * sw + x) * 4];
            int count = 0;
            // The bounds matter when the frame is smaller than one block, and count then holds the
            // pixels really summed. Leftover edge pixels are skipped: width 10 with k 4 gives 2
            // columns, leaving out the last 2.
            for (int dy = 0; dy < k && y * k + dy < h; ++dy)
                for (int dx = 0; dx < k && x * k + dx < w; ++dx) {
                    const std::uint8_t* in = &frame[(size_t(y * k + dy) * w + (x * k + dx)) * 4];
                    for (int c = 0; c < 3; ++c)
                        out[c] += static_cast<float>(in[c]);
                    ++count;
                }
            for (int c = 0; c < 3; ++c)
                out[c] /= float(std::max(1, count));
            out[3] = 255.f; // the frame is opaque
        }
    int r = std::max(0, radius);
    for (int p = 0; p < std::max(0, passes) && r > 0; ++p) {
        BoxPass(small, sw, sh, r, true);
        BoxPass(small, sw, sh, r, false);
    }
    std::vector<std::uint8_t> bytes(small.size());
    // Adding 0.5 makes the truncating cast round to nearest; the clamp brings the opaque alpha's
    // 255.5 back to 255.
    for (size_t i = 0; i < small.size(); ++i)
        bytes[i] = std::uint8_t(std::clamp(small[i] + 0.5f, 0.f, 255.f));
    image->texture = Texture::FromPixels(sw, sh, bytes.data());
    image->sprite = nullptr;
}

void UIBlurredBackdrop::OnEnable() {
    Capture();
}

void UIBlurredBackdrop::Reflect(TypeBuilder<UIBlurredBackdrop>& t) {
    t.Field("downscale", &UIBlurredBackdrop::downscale)
        .Field("radius", &UIBlurredBackdrop::radius)
        .Field("passes", &UIBlurredBackdrop::passes);
}

ENGINE_REGISTER(UIBlurredBackdrop)

} // namespace Engine
