/*
 * Freezes a camera's picture into one shrunk, tinted and blurred snapshot, computed on the CPU,
 * and shows it until the effect is disabled. OnRenderImage checks the resources, has TakeSnapshot
 * build the texture if none is held, and blits it. TakeSnapshot chains passes through RenderPass,
 * which ends in BlurShader::RunPass: pass 0 shrinks and colours, then vertical and horizontal
 * passes alternate. While the snapshot is held the camera draws no layers; OnDisable releases the
 * texture and restores the camera.
 */
#include "presentation/BlurBrightness.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace Tavvik {

using Engine::Color;

namespace {

// Seven taps of a Gaussian; they add up to 1.
constexpr float Curve7[7] = {0.0205f, 0.0855f, 0.232f, 0.324f, 0.232f, 0.0855f, 0.0205f};

// The one program is built on first call and lives until the process ends, so the pointers that
// Find hands out and _shader keeps stay valid.
const BlurShader& Program() {
    static const BlurShader program(BlurShader::DefaultName);
    return program;
}

// Reads a borrowed buffer of four bytes per pixel with no padding between rows. Width and height
// must be at least 1, or the clamps in At get an upper bound below the lower one.
struct Sampler {
    const std::uint8_t* pixels;
    int width, height;
    // Bilinear, edges repeated; x and y in source pixels (pixel centres at i + 0.5).
    void At(float p_x, float p_y, float p_out[4]) const {
        // Taking off 0.5 turns a position into a pixel index. With width 4, p_x = 2.25 gives fx =
        // 1.75, so x0 = 1, x1 = 2 and tx = 0.75: three quarters of the result comes from pixel 2.
        const float fx = std::clamp(p_x - 0.5f, 0.f, float(width - 1));
        const float fy = std::clamp(p_y - 0.5f, 0.f, float(height - 1));
        const int x0 = int(fx), y0 = int(fy);
        const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
        const float tx = fx - float(x0), ty = fy - float(y0);
        const std::uint8_t* a = pixels + (size_t(y0) * width + x0) * 4;
        const std::uint8_t* b = pixels + (size_t(y0) * width + x1) * 4;
        const std::uint8_t* c = pixels + (size_t(y1) * width + x0) * 4;
        const std::uint8_t* d = pixels + (size_t(y1) * width + x1) * 4;
        for (int k = 0; k < 4; ++k) {
            const float top = float(a[k]) + (float(b[k]) - float(a[k])) * tx;
            const float bottom = float(c[k]) + (float(d[k]) - float(c[k])) * tx;
            p_out[k] = (top + (bottom - top) * ty) / 255.f;
        }
    }
};

std::uint8_t ToByte(float p_value) {
    return Color::ToByte(p_value);
}

} // namespace

// ---- the blur program ---------------------------------------------------------------------------

const BlurShader* BlurShader::Find(const std::string& p_name) {
    return p_name == Program().name() ? &Program() : nullptr;
}

// The passes write into render textures, so a renderer that cannot draw to a target counts as
// unsupported, as does having no renderer yet.
bool BlurShader::isSupported() const {
    SDL_Renderer* renderer = Engine::Graphics::renderer();
    return renderer && SDL_RenderTargetSupported(renderer);
}

// Works on plain memory, without the renderer. Both sizes must be positive, and the buffers must
// not overlap, because each output pixel reads neighbours that an earlier write would have
// changed.
void BlurShader::RunPass(const std::uint8_t* p_source, int p_sourceWidth, int p_sourceHeight,
                         std::uint8_t* p_destination, int p_width, int p_height,
                         const Engine::Material& p_material, int p_pass) {
    const Sampler in{p_source, p_sourceWidth, p_sourceHeight};
    const float scaleX = float(p_sourceWidth) / float(p_width);
    const float scaleY = float(p_sourceHeight) / float(p_height);
    const Color multiply = p_material.GetColor(BlurBrightness::MultiplyColor);
    // The add colour is optional in the material: when it is not set, clear is used in its place.
    const Color add = p_material.FindColor(Engine::Shader::PropertyToID(BlurBrightness::AddColor))
                          ? p_material.GetColor(BlurBrightness::AddColor)
                          : Color::clear();
    const float desaturate =
        Engine::Mathf::Clamp01(p_material.GetFloat(BlurBrightness::Desaturate));
    const float spread = p_material.GetColor(BlurBrightness::Parameter).r;
    const bool vertical = p_pass == 1 || p_pass == 3;
    for (int y = 0; y < p_height; ++y)
        for (int x = 0; x < p_width; ++x) {
            // The centre of the output pixel in source coordinates: shrinking 8 pixels to 2 gives
            // a scale of 4, so x = 1 lands on u = 6.
            const float u = (float(x) + 0.5f) * scaleX, v = (float(y) + 0.5f) * scaleY;
            float sum[4] = {0, 0, 0, 0}, tap[4];
            if (p_pass == 0) {
                // Four taps half a source pixel around the centre: the average of the block.
                const float offsets[4][2] = {
                    {-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
                for (const auto& o : offsets) {
                    // The offsets are multiplied by the scale, so at scale 4 the taps lie 2 source
                    // pixels either side of the centre.
                    in.At(u + o[0] * scaleX, v + o[1] * scaleY, tap);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += tap[k] * 0.25f;
                }
                // Grey is taken before the channels change, so all three move towards the same
                // value. With desaturate 0.5, a channel of 0.8 and a grey of 0.4 give 0.6. Alpha
                // skips this step but is still multiplied and added to below.
                const float grey = 0.299f * sum[0] + 0.587f * sum[1] + 0.114f * sum[2];
                const float tint[4] = {multiply.r, multiply.g, multiply.b, multiply.a};
                const float plus[4] = {add.r, add.g, add.b, add.a};
                for (int k = 0; k < 3; ++k)
                    sum[k] = sum[k] + (grey - sum[k]) * desaturate;
                for (int k = 0; k < 4; ++k)
                    sum[k] = sum[k] * tint[k] + plus[k];
            } else {
                for (int i = 0; i < 7; ++i) {
                    // The middle tap, i = 3, sits on the pixel itself; a spread of 0.5 puts the
                    // outer taps 1.5 source pixels away.
                    const float step = float(i - 3) * spread;
                    in.At(vertical ? u : u + step, vertical ? v + step : v, tap);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += tap[k] * Curve7[i];
                }
            }
            std::uint8_t* out = p_destination + (size_t(y) * p_width + x) * 4;
            for (int k = 0; k < 4; ++k)
                out[k] = ToByte(sum[k]);
        }
}

// Copies the source into memory, runs the pass there and writes the result back. If the source
// cannot be read, the destination keeps what it held.
void BlurShader::Pass(Engine::RenderTexture& p_source, Engine::RenderTexture& p_destination,
                      const Engine::Material& p_material, int p_pass) const {
    std::vector<std::uint8_t> source;
    if (!p_source.ReadPixels(source))
        return;
    std::vector<std::uint8_t> destination(size_t(p_destination.width()) * p_destination.height() *
                                          4);
    RunPass(source.data(), p_source.width(), p_source.height(), destination.data(),
            p_destination.width(), p_destination.height(), p_material, p_pass);
    p_destination.WritePixels(destination);
}

// ---- the effect ---------------------------------------------------------------------------------

ENGINE_REGISTER(BlurBrightness)

void BlurBrightness::Awake() {
    _camera.Reset(GetComponent<Engine::Camera>());
}

// The checks only ever turn this flag off, so enabling must set it again or one failure would last
// for good.
void BlurBrightness::OnEnable() {
    _isSupported = true;
}

void BlurBrightness::Start() {
    CheckResources();
}

bool BlurBrightness::CheckSupport() {
    _supportHDRTextures = false;
    _supportDX11 = false;
    if (!Engine::Graphics::initialized() || !Program().isSupported()) {
        SetEnabled(false);
        _isSupported = false;
        return false;
    }
    return true;
}

bool BlurBrightness::CheckResources() {
    // The return value is not needed here: a failure also clears _isSupported, which is tested at
    // the end.
    CheckSupport();
    const std::string who = gameObject() ? gameObject()->name : std::string("BlurBrightness");
    // The material's name tells which shader it was made for, so a changed m_blurShader forces a
    // rebuild; otherwise material and shader are kept from frame to frame.
    if (!_blurMaterial || _blurMaterial->name != m_blurShader) {
        _blurMaterial.reset();
        _shader = nullptr;
        if (m_blurShader.empty()) {
            Engine::Log::Message("Missing shader in " + who);
            SetEnabled(false);
            _isSupported = false;
        } else if (const BlurShader* shader = BlurShader::Find(m_blurShader);
                   !shader || !shader->isSupported()) {
            SetEnabled(false);
            _isSupported = false;
            Engine::Log::Message("The shader " + m_blurShader + " on effect " + who +
                                 " is not supported on this platform!");
        } else {
            _shader = shader;
            _blurMaterial = std::make_unique<Engine::Material>(m_blurShader);
        }
    }
    if (!_isSupported)
        Engine::Log::Warning("The image effect " + who +
                             " has been disabled as it's not supported on the current platform.");
    return _isSupported;
}

// Needs _shader and _blurMaterial, so it may run only after CheckResources has succeeded. Each
// call also records its pass number and spread in _passes.
void BlurBrightness::RenderPass(Engine::RenderTexture& p_source,
                                Engine::RenderTexture& p_destination, int p_pass) {
    _passes.emplace_back(p_pass, _blurMaterial->GetColor(Parameter).r);
    _shader->Pass(p_source, p_destination, *_blurMaterial, p_pass);
}

void BlurBrightness::TakeSnapshot(Engine::RenderTexture& p_source) {
    Engine::Material& material = *_blurMaterial;
    material.SetColor(MultiplyColor, m_multiplyColor);
    material.SetColor(AddColor, m_addColor);
    material.SetFloat(Desaturate, m_desaturate);
    // The clamp keeps the shifts valid. A downsample of 2 gives widthMod 0.25 and turns a 1080
    // pixel width into 270; the max below keeps tiny sources at one pixel.
    const int downsample = std::clamp(m_downsample, 0, 16);
    const float widthMod = 1.f / float(1 << downsample);
    material.SetColor(Parameter, Color(m_blurSize * widthMod, -m_blurSize * widthMod, 0.f, 0.f));

    _passes.clear();
    const int width = std::max(1, p_source.width() >> downsample);
    const int height = std::max(1, p_source.height() >> downsample);
    auto current = Engine::RenderTexture::GetTemporary(width, height);
    RenderPass(p_source, *current, 0);

    // SgxGauss uses passes 3 and 4 in place of 1 and 2; RunPass again takes the odd one as
    // vertical.
    const int k = m_blurType == BlurType::SgxGauss ? 2 : 0;
    for (int i = 0; i < m_blurIterations; ++i) {
        // Each round reaches one pixel further: blur size 3 with downsample 1 gives spreads of
        // 1.5, 2.5 and 3.5.
        const float spread = m_blurSize * widthMod + float(i);
        material.SetColor(Parameter, Color(spread, -spread, 0.f, 0.f));
        auto vertical = Engine::RenderTexture::GetTemporary(width, height);
        RenderPass(*current, *vertical, 1 + k);
        // Each texture is released only after the pass that reads it, so the loop holds no more
        // than two at a time.
        Engine::RenderTexture::ReleaseTemporary(current);
        auto horizontal = Engine::RenderTexture::GetTemporary(width, height);
        RenderPass(*vertical, *horizontal, 2 + k);
        Engine::RenderTexture::ReleaseTemporary(vertical);
        current = horizontal;
    }
    // Ownership of the last texture moves to the member; OnDisable releases it.
    _renderTexture = current;
    ++_snapshots;

    // The frozen picture hides the scene, so the camera need not draw it. The old settings are
    // saved just once per snapshot, as this method runs only while no texture is held; a second
    // run would save the overridden values.
    if (Engine::Camera* camera = _camera.Get()) {
        _cameraCullingMask = camera->cullingMask.value;
        camera->cullingMask = Engine::LayerMask::Nothing;
        _cameraClearFlags = camera->clearFlags;
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
    }
}

void BlurBrightness::OnRenderImage(Engine::RenderTexture& p_source,
                                   Engine::RenderTexture& p_destination) {
    // Without a usable shader the frame passes through unchanged.
    if (!CheckResources() || !_shader) {
        Engine::Graphics::Blit(p_source, p_destination);
        return;
    }
    // Later changes to the blur fields do not show until the effect is disabled and enabled again.
    if (!_renderTexture)
        TakeSnapshot(p_source);
    Engine::Graphics::Blit(*_renderTexture, p_destination);
}

void BlurBrightness::OnDisable() {
    _blurMaterial.reset();
    _shader = nullptr;
    if (_renderTexture)
        Engine::RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture.reset();
    if (Engine::Camera* camera = _camera.Get()) {
        // These hold values only if a snapshot was taken with a camera present; otherwise the
        // camera's settings are left alone.
        if (_cameraCullingMask)
            camera->cullingMask = *_cameraCullingMask;
        if (_cameraClearFlags)
            camera->clearFlags = *_cameraClearFlags;
    }
    // Emptied so that a later disable without a new snapshot cannot write old values over the
    // camera's current ones.
    _cameraCullingMask.reset();
    _cameraClearFlags.reset();
}

void BlurBrightness::Reflect(Engine::TypeBuilder<BlurBrightness>& t) {
    t.Field("m_multiplyColor", &BlurBrightness::m_multiplyColor)
        .Field("m_addColor", &BlurBrightness::m_addColor)
        .Field("m_desaturate", &BlurBrightness::m_desaturate)
        .Field("m_downsample", &BlurBrightness::m_downsample)
        .Field("m_blurSize", &BlurBrightness::m_blurSize)
        .Field("m_blurIterations", &BlurBrightness::m_blurIterations)
        .Field("m_blurType", &BlurBrightness::m_blurType)
        .Field("m_blurShader", &BlurBrightness::m_blurShader);
}

} // namespace Tavvik
