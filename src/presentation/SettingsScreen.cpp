/*
 * Puts the saved settings on screen as switches and text fields, and writes what the player alters
 * through SettingsFile::Change. The switches are redrawn by UpdateDisplay, which reads
 * Settings::Current() back, so a write has to come before the redraw. The choice between a local
 * and a shared board is the exception: it lives in _sharedChosen, because a shared board can be
 * picked before there is a usable address to save. One screen exists at a time through _current,
 * claimed in Awake and released in Close or OnDestroy.
 */
#include "presentation/SettingsScreen.h"

#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "core/SettingsFile.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "presentation/BlurSystem.h"
#include "run/GameController.h"

namespace Tavvik {

ENGINE_REGISTER(SwitchDisplay)

void SwitchDisplay::Reflect(Engine::TypeBuilder<SwitchDisplay>& p_type) {
    p_type.Field("m_image", &SwitchDisplay::m_image)
        .Field("m_label", &SwitchDisplay::m_label)
        .Field("m_on", &SwitchDisplay::m_on)
        .Field("m_off", &SwitchDisplay::m_off)
        .Field("m_keyOn", &SwitchDisplay::m_keyOn)
        .Field("m_keyOff", &SwitchDisplay::m_keyOff);
}

ENGINE_REGISTER(SettingsScreen)
ENGINE_REGISTER(SettingsButton)

void SettingsButton::Reflect(Engine::TypeBuilder<SettingsButton>& p_type) {
    // The registered name differs from the C++ one: Open is bound as "OpenSettings".
    p_type.Method("OpenSettings", &SettingsButton::Open);
}

// A state without a sprite or a text key leaves that part as it was, so a switch can change its
// picture alone, its label alone, or both.
void SwitchDisplay::Show(bool p_on) {
    _on = p_on;
    if (Engine::Image* image = m_image.Get()) {
        const auto& sprite = p_on ? m_on : m_off;
        if (sprite)
            image->sprite = sprite;
    }
    const std::string& key = p_on ? m_keyOn : m_keyOff;
    if (Engine::Text* label = m_label.Get(); label && !key.empty())
        label->text = LanguageManager::GetStringForKey(key);
}

void SettingsButton::Open() {
    SettingsScreen::Open();
}

// A second call while the screen is up returns the same one, so screens never stack. The result is
// nullptr when the template gives no object.
SettingsScreen* SettingsScreen::Open() {
    if (SettingsScreen* open = Current())
        return open;
    Engine::GameObject* screen = Engine::Instantiate(Engine::TemplateRef{"SettingsScreen"});
    return screen ? screen->GetComponent<SettingsScreen>() : nullptr;
}

void SettingsScreen::Reflect(Engine::TypeBuilder<SettingsScreen>& p_type) {
    p_type.Field("m_analytics", &SettingsScreen::m_analytics)
        .Field("m_reducedMotion", &SettingsScreen::m_reducedMotion)
        .Field("m_colourSafe", &SettingsScreen::m_colourSafe)
        .Field("m_text100", &SettingsScreen::m_text100)
        .Field("m_text125", &SettingsScreen::m_text125)
        .Field("m_text150", &SettingsScreen::m_text150)
        .Field("m_boardLocal", &SettingsScreen::m_boardLocal)
        .Field("m_boardShared", &SettingsScreen::m_boardShared)
        .Field("m_server", &SettingsScreen::m_server)
        .Field("m_serverStatus", &SettingsScreen::m_serverStatus)
        .Field("m_name", &SettingsScreen::m_name)
        .Field("m_sharedRows", &SettingsScreen::m_sharedRows);
    p_type.Method("ToggleAnalytics", &SettingsScreen::ToggleAnalytics)
        .Method("ToggleReducedMotion", &SettingsScreen::ToggleReducedMotion)
        .Method("ToggleColourSafe", &SettingsScreen::ToggleColourSafe)
        .Method("TextSize100", &SettingsScreen::TextSize100)
        .Method("TextSize125", &SettingsScreen::TextSize125)
        .Method("TextSize150", &SettingsScreen::TextSize150)
        .Method("BoardLocal", &SettingsScreen::BoardLocal)
        .Method("BoardShared", &SettingsScreen::BoardShared)
        .Method("ServerDone", &SettingsScreen::ServerDone)
        .Method("NameDone", &SettingsScreen::NameDone)
        .Method("Close", &SettingsScreen::Close);
}

void SettingsScreen::Awake() {
    _current.Reset(this);
    // Over the title the screen blurs what is behind it; over the pause popup, that popup has.
    if (!GameController::IsPaused()) {
        // Remembers that this screen announced itself and blurred the view, so that Close undoes
        // exactly that. Opened over the pause popup it stays false, and closing leaves the popup's
        // blur alone.
        _announced = true;
        NotificationSystem::Publish(PopupDisplayEvent());
        BlurSystem::BlurScreen(BlurMode::Normal);
    }
}

void SettingsScreen::Start() {
    const Settings& s = Settings::Current();
    // One string holds both choice and address: the word "local", or else the shared board's
    // address. The field therefore starts empty for "local" instead of showing that word.
    _sharedChosen = s.leaderboard != "local";
    if (Engine::InputField* server = m_server.Get())
        server->SetValue(_sharedChosen ? s.leaderboard : std::string());
    if (Engine::InputField* name = m_name.Get())
        name->SetValue(s.displayName);
    ShowServerStatus("");
    UpdateDisplay();
}

void SettingsScreen::OnDestroy() {
    // Close has already let go of _current, and a new screen may have claimed it before this one
    // is destroyed; the check keeps that newer claim.
    if (_current.Get() == this)
        _current.Reset(nullptr);
}

// The text size switches act as one choice: with 125 saved only the second is on, and with a size
// outside the three none is. The board pair and the address rows follow _sharedChosen, not the
// saved leaderboard.
void SettingsScreen::UpdateDisplay() {
    const Settings& s = Settings::Current();
    if (SwitchDisplay* d = m_analytics.Get())
        d->Show(s.analytics);
    if (SwitchDisplay* d = m_reducedMotion.Get())
        d->Show(s.reducedMotion);
    if (SwitchDisplay* d = m_colourSafe.Get())
        d->Show(s.colourSafe);
    if (SwitchDisplay* d = m_text100.Get())
        d->Show(s.textSize == 100);
    if (SwitchDisplay* d = m_text125.Get())
        d->Show(s.textSize == 125);
    if (SwitchDisplay* d = m_text150.Get())
        d->Show(s.textSize == 150);
    if (SwitchDisplay* d = m_boardLocal.Get())
        d->Show(!_sharedChosen);
    if (SwitchDisplay* d = m_boardShared.Get())
        d->Show(_sharedChosen);
    if (Engine::GameObject* rows = m_sharedRows.Get())
        rows->SetActive(_sharedChosen);
}

void SettingsScreen::ToggleAnalytics() {
    SettingsFile::Change([](Settings& p_s) { p_s.analytics = !p_s.analytics; });
    UpdateDisplay();
}

void SettingsScreen::ToggleReducedMotion() {
    SettingsFile::Change([](Settings& p_s) { p_s.reducedMotion = !p_s.reducedMotion; });
    UpdateDisplay();
}

void SettingsScreen::ToggleColourSafe() {
    SettingsFile::Change([](Settings& p_s) { p_s.colourSafe = !p_s.colourSafe; });
    UpdateDisplay();
}

void SettingsScreen::SetTextSize(int p_percent) {
    if (!SettingsFile::ValidTextSize(p_percent))
        return;
    SettingsFile::Change([p_percent](Settings& p_s) { p_s.textSize = p_percent; });
    UpdateDisplay();
}

// The address field keeps its text, so going back to the shared board can use it again without
// typing.
void SettingsScreen::BoardLocal() {
    _sharedChosen = false;
    ShowServerStatus("");
    if (Settings::Current().leaderboard != "local")
        SettingsFile::Change([](Settings& p_s) { p_s.leaderboard = "local"; });
    UpdateDisplay();
}

void SettingsScreen::BoardShared() {
    // Must be set before ServerDone, which returns at once while the local board is chosen. The
    // redraw comes next so that the address rows are active before editing begins. The saved
    // leaderboard stays as it was until an address is accepted.
    _sharedChosen = true;
    UpdateDisplay();
    Engine::InputField* server = m_server.Get();
    const std::string address = server ? server->value() : std::string();
    if (address.empty()) {
        // Nothing to connect to yet: the address is asked for first.
        ShowServerStatus("settings.server.hint");
        if (server)
            server->BeginEdit();
        return;
    }
    ServerDone();
}

void SettingsScreen::ServerDone() {
    Engine::InputField* server = m_server.Get();
    // An edit that ends while the local board is chosen must not replace the saved "local" with an
    // address.
    if (!server || !_sharedChosen)
        return;
    std::string address = server->value();
    // Only spaces at the two ends go, and the trimmed text is put back in the field. A field of
    // nothing but spaces ends up empty and gets the hint.
    while (!address.empty() && address.back() == ' ')
        address.pop_back();
    while (!address.empty() && address.front() == ' ')
        address.erase(address.begin());
    server->SetValue(address);
    if (address.empty()) {
        ShowServerStatus("settings.server.hint");
        return;
    }
    // "local" typed as an address would be saved as the choice of the local board while the
    // switches show the shared one. A refused address leaves the saved one in force.
    if (address == "local" || !SettingsFile::ValidLeaderboard(address)) {
        ShowServerStatus("settings.server.invalid");
        return;
    }
    ShowServerStatus("");
    if (Settings::Current().leaderboard != address)
        SettingsFile::Change([address](Settings& p_s) { p_s.leaderboard = address; });
    UpdateDisplay();
}

void SettingsScreen::NameDone() {
    Engine::InputField* field = m_name.Get();
    if (!field)
        return;
    const std::string name = SettingsFile::CleanName(field->value());
    // The field shows the cleaned name, so the player sees what is really kept.
    field->SetValue(name);
    if (Settings::Current().displayName != name)
        SettingsFile::Change([name](Settings& p_s) { p_s.displayName = name; });
}

// An empty key clears the line and hides its object; otherwise the key's localised text is shown.
void SettingsScreen::ShowServerStatus(const std::string& p_key) {
    if (Engine::Text* status = m_serverStatus.Get()) {
        status->text = p_key.empty() ? std::string() : LanguageManager::GetStringForKey(p_key);
        status->gameObject()->SetActive(!p_key.empty());
    }
}

void SettingsScreen::Close() {
    // What is still being typed is kept, as a tap elsewhere would.
    if (Engine::InputField* editing = Engine::InputField::Editing())
        editing->EndEdit(true);
    if (_announced) {
        NotificationSystem::Publish(PopupHideEvent());
        BlurSystem::BlurStop();
        _announced = false;
    }
    // Released before the object is destroyed, so an Open right after this makes a new screen
    // instead of returning the closing one.
    if (_current.Get() == this)
        _current.Reset(nullptr);
    Engine::Destroy(gameObject());
}

} // namespace Tavvik
