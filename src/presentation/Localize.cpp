/*
 * Looks up m_key in Awake and hands the string to an interface label or, failing that, to a world
 * text on the same object.
 */
#include "presentation/Localize.h"

#include "core/LanguageManager.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/GameObject.h"

namespace Tavvik {

ENGINE_REGISTER(Localize)

void Localize::Reflect(Engine::TypeBuilder<Localize>& p_type) {
    p_type.Field("m_text", &Localize::m_text).Field("m_key", &Localize::m_key);
}

void Localize::Awake() {
    // With neither kind of text present, nothing is looked up.
    Engine::Text* label = m_text ? m_text.Get() : GetComponent<Engine::Text>();
    if (label)
        label->SetText(LanguageManager::GetStringForKey(m_key));
    else if (Engine::TextMesh* mesh = GetComponent<Engine::TextMesh>())
        mesh->text = LanguageManager::GetStringForKey(m_key); // a label drawn in the world
}

} // namespace Tavvik
