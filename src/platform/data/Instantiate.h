#pragma once
// Copies of templates (content/templates/NAME.json) in the running scene.
//
// A template is one object tree in JSON:
//   { "name": "FreeBird", "layer": "Bird", "tag": "", "active": true,
//     "position": [0, 0, 0], "rotation": 0, "scale": 1,
//     "components": [ { "type": "Bird", "enabled": true, "m_delay": 0.1, "m_body": "#Rigidbody2D" }
//     ], "children": [ { "name": "Skin", ... }, { "template": "Shadow", "overrides": { ... } } ] }
// Reference paths are relative to the file's root object ("Skin/Body#SpriteRenderer", "#Bird",
// "Skin"), in overrides too; "/Name/..." starts from the file's top level (the root objects of a
// scene). A template copy resolves its own paths inside itself.
// A template instance inside a template or scene takes the template's tree and then the keys
// around it: name, layer, tag, active, position, rotation, scale, extra components and children,
// and "overrides": { "Bird": {fields}, "Skin#SkinDisplay": {fields}, "Skin#GameObject": {object
// keys} }.
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/GameObject.h"

namespace Engine {

// A new copy of a template: at its own local position under p_parent (nullptr: a scene root).
GameObject* Instantiate(const TemplateRef& p_template, Transform* p_parent = nullptr);
// A new copy at a world position and z rotation (degrees), optionally under a parent.
GameObject* Instantiate(const TemplateRef& p_template, Vector3 p_position, float p_rotation,
                        Transform* p_parent = nullptr);
GameObject* Instantiate(const std::string& p_template, Transform* p_parent = nullptr);
GameObject* Instantiate(const std::string& p_template, Vector3 p_position, float p_rotation,
                        Transform* p_parent = nullptr);
struct InstantiateOptions {
    Transform* parent = nullptr;
    std::optional<Vector3> position; // world position
    std::optional<float> rotation;   // world z rotation in degrees
    bool active = true;              // false: built inactive, no Awake until first enabled
};
// The general form; throws ContentError for a missing or broken template (nothing stays behind).
GameObject* InstantiateTemplate(const std::string& p_template, const InstantiateOptions& p_options);

// The template a live object was made from, when it is the root of a template copy ("" otherwise).
std::string TemplateOf(GameObject* p_object);

namespace Detail {
// Builds the objects of a scene file ({"objects": [...]}) into the current scene and activates
// them; on broken content destroys what was built and throws ContentError.
std::vector<GameObject*> BuildSceneFile(const std::string& p_file);
// Builds a template or scene file without waking anything, then destroys it (content checks).
void BuildAndDiscard(const std::string& p_file);
} // namespace Detail

} // namespace Engine
