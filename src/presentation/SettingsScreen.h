#pragma once
// The settings screen, opened from the title and from the pause popup: the music and sound
// switches (kept in the save, as the Mute toggles do), analytics, the leaderboard (this device or
// a shared server and the name shown there), reduced motion, colour-safe play and the text size.
// Every change is written to the settings file at once. The close button and Escape take it away.
#include <memory>
#include <string>

#include "platform/data/Data.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace Tavvik {

// How one switch or choice looks: the picture of its button and, when keys are given, its label.
class SwitchDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Image> m_image;
    Engine::Ref<Engine::Text> m_label;
    std::shared_ptr<Engine::Sprite> m_on;
    std::shared_ptr<Engine::Sprite> m_off;
    std::string m_keyOn; // text keys of the label; empty: the label stays as it is
    std::string m_keyOff;

    void Show(bool p_on);
    bool shownOn() const { return _on; }

    static void Reflect(Engine::TypeBuilder<SwitchDisplay>& p_type);

private:
    bool _on = false;
};

class SettingsScreen : public Engine::Component {
public:
    Engine::Ref<SwitchDisplay> m_analytics;
    Engine::Ref<SwitchDisplay> m_reducedMotion;
    Engine::Ref<SwitchDisplay> m_colourSafe;
    Engine::Ref<SwitchDisplay> m_text100;
    Engine::Ref<SwitchDisplay> m_text125;
    Engine::Ref<SwitchDisplay> m_text150;
    Engine::Ref<SwitchDisplay> m_boardLocal;
    Engine::Ref<SwitchDisplay> m_boardShared;
    Engine::Ref<Engine::InputField> m_server;
    Engine::Ref<Engine::Text> m_serverStatus; // says when an address cannot be used
    Engine::Ref<Engine::InputField> m_name;
    Engine::Ref<Engine::GameObject> m_sharedRows; // the address and the name, for a shared board

    // Opens the screen (the template "SettingsScreen") unless it is open already.
    static SettingsScreen* Open();
    static SettingsScreen* Current() { return _current.Get(); }

    void ToggleAnalytics();
    void ToggleReducedMotion();
    void ToggleColourSafe();
    void TextSize100() { SetTextSize(100); }
    void TextSize125() { SetTextSize(125); }
    void TextSize150() { SetTextSize(150); }
    void BoardLocal();
    void BoardShared();
    // The address field's and the name field's editing ended.
    void ServerDone();
    void NameDone();
    void Close();

    void SetTextSize(int p_percent);
    void UpdateDisplay();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(Engine::TypeBuilder<SettingsScreen>& p_type);

private:
    void ShowServerStatus(const std::string& p_key);
    static inline Engine::Ref<SettingsScreen> _current;
    bool _announced = false; // opened over the title: it blurred the screen and said so
    bool _sharedChosen = false;
};

// Behind the settings buttons of the title and the pause popup.
class SettingsButton : public Engine::Component {
public:
    void Open();
    static void Reflect(Engine::TypeBuilder<SettingsButton>& p_type);
};

} // namespace Tavvik
