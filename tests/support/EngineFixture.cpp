/*
 * Resets the engine's static state around each test. Derived fixtures call SetUp before they
 * create objects, as it sets the content root and the random seed, and TearDown empties the pool
 * and the runtime before it resets the settings.
 */
#include "support/EngineFixture.h"

#include "platform/data/ObjectPool.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"

namespace TestSupport {

void EngineFixture::SetUp() {
    // Saved because Time::maximumDeltaTime is put back to its earlier value, while the other
    // settings return to fixed ones.
    _maximumDeltaTime = Engine::Time::maximumDeltaTime;
    Engine::Time::Reset();
    Engine::Input::Reset();
    Engine::Application::ResetQuit();
    Engine::Physics2D::ResetSettings();
    Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
    Engine::Resources::SetOverlayRoot({});
    Engine::SceneLoader::Install();
    Engine::Random::InitState(seed);
}

void EngineFixture::PollInput() {
    runtime.AddSystem(Engine::Input::system());
}

void EngineFixture::TearDown() {
    Engine::ObjectPool::Clear();
    runtime.Clear();
    runtime.RemoveSystem(Engine::Input::system());
    Engine::Input::Reset();
    Engine::Application::ResetQuit();
    Engine::Time::timeScale = 1.f;
    Engine::Time::maximumDeltaTime = _maximumDeltaTime;
    Engine::Resources::SetOverlayRoot({});
    Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
}

} // namespace TestSupport
