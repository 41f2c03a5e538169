#pragma once
// Interface tests: an offscreen frame of a chosen size, a runtime, and a pointer driven frame by
// frame (press, move, release at screen points) through the same SDL events real input makes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/runtime/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "support/EngineFixture.h"

namespace UITest {

using namespace Engine;

class Fixture : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSafeAreaInsets(0, 0, 0, 0);
    }
    void TearDown() override {
        Screen::SetSafeAreaInsets(0, 0, 0, 0);
        EngineFixture::TearDown();
    }

    // A fresh offscreen frame of the given size (the game area).
    static void Open(int p_width, int p_height) {
        ASSERT_TRUE(Graphics::Init(true, p_width, p_height));
    }

    // A canvas with the reference scaler.
    GameObject* MakeCanvas(float p_match = 0.f, int p_order = 0,
                           const std::string& p_name = "Canvas") {
        GameObject* go = GameObject::Create(p_name);
        go->AddComponent<Canvas>()->sortingOrder = p_order;
        go->AddComponent<CanvasScaler>()->matchWidthOrHeight = p_match;
        return go;
    }

    // A rectangle under a parent (anchors, pivot, anchored position, size delta).
    GameObject* MakeRect(const std::string& p_name, GameObject* p_parent, Vector2 p_anchorMin,
                         Vector2 p_anchorMax, Vector2 p_pivot, Vector2 p_position, Vector2 p_size) {
        GameObject* go = GameObject::Create(p_name, p_parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = p_anchorMin;
        rt->anchorMax = p_anchorMax;
        rt->pivot = p_pivot;
        rt->anchoredPosition = p_position;
        rt->sizeDelta = p_size;
        return go;
    }
    GameObject* MakeCentred(const std::string& p_name, GameObject* p_parent, Vector2 p_position,
                            Vector2 p_size) {
        return MakeRect(p_name, p_parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, p_position,
                        p_size);
    }

    // One frame of 1/60 s with the given pointer events first (as the input phase would read them).
    void Frame(const std::vector<SDL_Event>& p_events = {}) {
        Input::Poll(Time::unscaledTime);
        for (const auto& e : p_events)
            Input::HandleEvent(e);
        runtime.Frame(1.f / 60.f);
    }
    void Frames(int p_count) {
        for (int i = 0; i < p_count; ++i)
            Frame();
    }
    static SDL_Event Mouse(Uint32 p_type, Vector2 p_screen) {
        Vector2 w = Graphics::ScreenToWindow(p_screen);
        SDL_Event e{};
        e.type = p_type;
        if (p_type == SDL_MOUSEMOTION) {
            e.motion.x = int(std::lround(w.x));
            e.motion.y = int(std::lround(w.y));
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = p_type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(std::lround(w.x));
            e.button.y = int(std::lround(w.y));
        }
        return e;
    }
    void Press(Vector2 p_screen) {
        Frame({Mouse(SDL_MOUSEMOTION, p_screen), Mouse(SDL_MOUSEBUTTONDOWN, p_screen)});
    }
    void MoveTo(Vector2 p_screen) { Frame({Mouse(SDL_MOUSEMOTION, p_screen)}); }
    void Release(Vector2 p_screen) {
        Frame({Mouse(SDL_MOUSEMOTION, p_screen), Mouse(SDL_MOUSEBUTTONUP, p_screen)});
    }
    void Tap(Vector2 p_screen) {
        Press(p_screen);
        Release(p_screen);
    }
    // A drag in p_steps frames from one point to another, then the release.
    void Drag(Vector2 p_from, Vector2 p_to, int p_steps) {
        Press(p_from);
        for (int i = 1; i <= p_steps; ++i)
            MoveTo(p_from + (p_to - p_from) * (float(i) / float(p_steps)));
        Release(p_to);
    }

    // The screen point of a rectangle's centre after layout.
    static Vector2 Centre(GameObject* p_object) {
        Canvas::ForceUpdateCanvases();
        Vector2 c[4];
        p_object->GetComponent<RectTransform>()->GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }

};

} // namespace UITest
