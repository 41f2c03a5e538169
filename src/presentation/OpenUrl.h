#pragma once
// A web link on a button: Open shows it in the system browser (the Android address, which the
// desktop shares, else the iOS one). The credits fill it from the configuration with SetUrls.
// Links go to the browser through SDL, never through a shell, and only web and mail addresses are
// opened.
#include <functional>
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace Tavvik {

class UrlLink;

class OpenUrl : public Engine::Component {
public:
    std::string m_urlIOS;
    std::string m_urlAndroid;
    Engine::Ref<Engine::Image> m_image;
    Engine::Ref<Engine::Text> m_name;

    void SetUrls(const UrlLink& p_link);
    // The address Open would open.
    const std::string& Url() const { return m_urlAndroid.empty() ? m_urlIOS : m_urlAndroid; }
    void Open();

    // Where links go: the system browser by default; tests and headless runs look instead.
    using Opener = std::function<void(const std::string& p_url)>;
    static void SetOpener(Opener p_opener);
    // Hands a link to the system browser; false (with a log line) for an empty link, one that is
    // not a web or mail address, or when the system cannot open it. Headless runs only log it.
    static bool OpenInBrowser(const std::string& p_url);
    // Whether an address is one the game hands to the browser: http, https or mailto.
    static bool IsOpenable(const std::string& p_url);

    static void Reflect(Engine::TypeBuilder<OpenUrl>& p_type);

private:
    static Opener& CurrentOpener();
};

} // namespace Tavvik
