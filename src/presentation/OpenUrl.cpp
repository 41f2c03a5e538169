/*
 * Sends a button's link through one replaceable function that all OpenUrl components share. Open
 * passes Url() to it; by default that leads to OpenInBrowser, which turns away empty and
 * unsuitable addresses, only logs in a headless run, and otherwise calls SDL. The checks sit in
 * OpenInBrowser, so a function set with SetOpener gets the address as it stands.
 */
#include "presentation/OpenUrl.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/runtime/Application.h"
#include "platform/ui/Image.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Text.h"
#include "core/UrlLink.h"

namespace Tavvik {

void OpenUrl::SetUrls(const UrlLink& p_link) {
    m_urlIOS = p_link.m_urlIOS;
    m_urlAndroid = p_link.m_urlAndroid;
    if (Engine::Image* image = m_image.Get())
        image->sprite = p_link.m_sprite;
    if (Engine::Text* name = m_name.Get())
        name->text = p_link.m_name;
}

void OpenUrl::Open() {
    CurrentOpener()(Url());
}

OpenUrl::Opener& OpenUrl::CurrentOpener() {
    // Built on the first call, so it is ready whichever of Open and SetOpener comes first.
    static Opener opener = [](const std::string& p_url) { OpenInBrowser(p_url); };
    return opener;
}

void OpenUrl::SetOpener(Opener p_opener) {
    // An empty function puts the browser back; calling an empty std::function would throw.
    if (!p_opener)
        p_opener = [](const std::string& p_url) { OpenInBrowser(p_url); };
    CurrentOpener() = std::move(p_opener);
}

bool OpenUrl::IsOpenable(const std::string& p_url) {
    std::string lower(p_url.size(), ' ');
    std::transform(p_url.begin(), p_url.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto starts = [&](const char* p_prefix) { return lower.rfind(p_prefix, 0) == 0; };
    const bool web = (starts("https://") || starts("http://")) &&
                     lower.find_first_not_of("/:", lower.find(':')) != std::string::npos;
    // "mailto:" is 7 characters long, so at least one more must follow.
    const bool mail = starts("mailto:") && lower.size() > 7;
    // Control characters have no business in an address.
    const bool clean = std::none_of(p_url.begin(), p_url.end(),
                                    [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return (web || mail) && clean;
}

bool OpenUrl::OpenInBrowser(const std::string& p_url) {
    if (p_url.empty()) {
        Engine::Log::Warning("OpenUrl: the link is empty; nothing to open");
        return false;
    }
    if (!IsOpenable(p_url)) {
        Engine::Log::Warning("OpenUrl: \"" + p_url + "\" is not a web or mail address; not opened");
        return false;
    }
    if (Engine::Application::isHeadless) {
        Engine::Log::Message("OpenUrl: would open " + p_url);
        return true;
    }
    // SDL returns 0 on success and -1 on failure.
    if (SDL_OpenURL(p_url.c_str()) != 0) {
        Engine::Log::Warning("OpenUrl: cannot open " + p_url + ": " + SDL_GetError());
        return false;
    }
    Engine::Log::Message("OpenUrl: opened " + p_url);
    return true;
}

void OpenUrl::Reflect(Engine::TypeBuilder<OpenUrl>& p_type) {
    p_type.Field("m_urlIOS", &OpenUrl::m_urlIOS)
        .Field("m_urlAndroid", &OpenUrl::m_urlAndroid)
        .Field("m_image", &OpenUrl::m_image)
        .Field("m_name", &OpenUrl::m_name);
    p_type.Method("Open", &OpenUrl::Open);
}

ENGINE_REGISTER(OpenUrl)

} // namespace Tavvik
