#pragma once
// The frosted still behind popups: an image effect on the main camera. The first frame it runs,
// it shrinks the camera's picture, tints it (multiply, add, desaturate) and blurs it in separable
// passes; from then on it shows that snapshot every frame and the camera draws nothing of the scene
// underneath. Switching it off drops the snapshot and gives the camera its layers back, so the next
// time a fresh picture is taken.
//
// The blur program works as a five-pass shader would: pass 0 shrinks (and tints), passes 1 and 2
// blur vertically and horizontally, passes 3 and 4 are the same pair of the low-end variant. Each
// pass reads one render texture and fills another.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"

namespace Engine {
class RenderTexture;
} // namespace Engine

namespace Tavvik {

enum class BlurType : int { StandardGauss = 0, SgxGauss = 1 };

// A blur program by name ("Tavvik/BlurBrightness"): what the effect's shader field names.
class BlurShader {
public:
    static constexpr const char* DefaultName = "Tavvik/BlurBrightness";
    // nullptr for a name no program answers to.
    static const BlurShader* Find(const std::string& p_name);

    const std::string& name() const { return _name; }
    bool isSupported() const;
    // Reads p_source, runs pass p_pass with the material's "_MultiplyColor", "_AddColor",
    // "_Desaturate" and "_Parameter" (x: the tap spread in source pixels), fills p_destination.
    void Pass(Engine::RenderTexture& p_source, Engine::RenderTexture& p_destination,
              const Engine::Material& p_material, int p_pass) const;

    // The same passes over RGBA bytes (rows from the top), for checking the arithmetic.
    static void RunPass(const std::uint8_t* p_source, int p_sourceWidth, int p_sourceHeight,
                        std::uint8_t* p_destination, int p_width, int p_height,
                        const Engine::Material& p_material, int p_pass);

    explicit BlurShader(std::string p_name) : _name(std::move(p_name)) {}

private:
    std::string _name;
};

class BlurBrightness : public Engine::Component, public Engine::ImageEffect {
public:
    Engine::Color m_multiplyColor = Engine::Color::white();
    Engine::Color m_addColor = Engine::Color::black();
    float m_desaturate = 0.f;
    int m_downsample = 1;
    float m_blurSize = 3.f;
    int m_blurIterations = 2;
    BlurType m_blurType = BlurType::StandardGauss;
    std::string m_blurShader = BlurShader::DefaultName;

    // The names of the blur program's properties.
    static constexpr const char* MultiplyColor = "_MultiplyColor";
    static constexpr const char* AddColor = "_AddColor";
    static constexpr const char* Desaturate = "_Desaturate";
    // A 4-vector, kept in a colour slot: (spread, -spread, 0, 0).
    static constexpr const char* Parameter = "_Parameter";

    // Whether the effect can run here; switches the component off (with a log line) when not.
    bool CheckResources();
    void OnRenderImage(Engine::RenderTexture& p_source,
                       Engine::RenderTexture& p_destination) override;

    // The snapshot being shown; nullptr until the first frame after switching on.
    const std::shared_ptr<Engine::RenderTexture>& snapshot() const { return _renderTexture; }
    // Snapshots taken over the component's life (tests).
    int snapshotCount() const { return _snapshots; }
    // The passes of the last snapshot in order, each with the spread it ran with (tests).
    const std::vector<std::pair<int, float>>& lastPasses() const { return _passes; }
    const Engine::Material* blurMaterial() const { return _blurMaterial.get(); }
    bool isSupported() const { return _isSupported; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(Engine::TypeBuilder<BlurBrightness>& t);

private:
    bool CheckSupport();
    void RenderPass(Engine::RenderTexture& p_source, Engine::RenderTexture& p_destination,
                    int p_pass);
    void TakeSnapshot(Engine::RenderTexture& p_source);

    std::shared_ptr<Engine::RenderTexture> _renderTexture;
    std::unique_ptr<Engine::Material> _blurMaterial;
    const BlurShader* _shader = nullptr;
    Engine::Ref<Engine::Camera> _camera;
    std::optional<int> _cameraCullingMask;
    std::optional<Engine::CameraClearFlags> _cameraClearFlags;
    bool _supportHDRTextures = false;
    bool _supportDX11 = false;
    bool _isSupported = true;
    int _snapshots = 0;
    std::vector<std::pair<int, float>> _passes;
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::BlurType, {"StandardGauss", Tavvik::BlurType::StandardGauss},
                     {"SgxGauss", Tavvik::BlurType::SgxGauss})
