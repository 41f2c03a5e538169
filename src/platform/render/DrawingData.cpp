/*
 * Turns JSON values into shared drawing resources: pictures, materials, atlases, meshes and render
 * targets. Each reader first treats null or an empty string as no resource, then checks the
 * value's form, and only then loads or builds the result. Names of files pass through NameOrFail
 * before any lookup. Faults are reported through the LoadContext, and the code after each check
 * relies on Fail not returning.
 */
#include "platform/render/DrawingData.h"

namespace Engine {

namespace {

// The order of the tests matters: get_ref throws on a value that is not a string, so is_string has
// to come first.
bool IsNone(const Json& j) {
    return j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty());
}

// The result refers to the string inside j, so it is valid only while that JSON value lives
// unchanged.
const std::string& NameOrFail(const Json& j, LoadContext& c, const char* p_what) {
    if (!j.is_string())
        c.Fail(std::string("expected the name of ") + p_what);
    const std::string& name = j.get_ref<const std::string&>();
    // Checked before the name becomes part of a path, so content cannot reach files outside its
    // folder.
    if (!IsSafeContentName(name))
        c.Fail(std::string("expected the name of ") + p_what + " inside the content folder");
    return name;
}

} // namespace

// Every caller gets the same mesh, so changing it through the pointer changes it for all of them;
// copy it first, as the mesh reader does.
std::shared_ptr<Mesh> QuadMesh() {
    static std::shared_ptr<Mesh> quad = [] {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Quad";
        mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles share the diagonal from corner 0 (bottom left) to corner 2 (top right).
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->RecalculateNormals();
        return mesh;
    }();
    return quad;
}

void DataKind<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& v,
                                             LoadContext& c) {
    if (IsNone(j)) {
        v = nullptr;
        return;
    }
    const std::string& name = NameOrFail(j, c, "a sprite");
    // A missing picture and one that cannot be read are told apart: this check covers the first,
    // the null test after Find the second.
    if (!Texture::PictureExists(name))
        c.Fail("expected the name of a sprite; there is no picture \"" + name + "\" in " +
               Texture::ArtFolder());
    v = Sprite::Find(name);
    if (!v)
        c.Fail("expected a readable picture for the sprite \"" + name + "\"");
}

void DataKind<std::shared_ptr<Texture>>::Read(const Json& j, std::shared_ptr<Texture>& v,
                                              LoadContext& c) {
    if (IsNone(j)) {
        v = nullptr;
        return;
    }
    const std::string& name = NameOrFail(j, c, "a texture");
    if (!Texture::PictureExists(name))
        c.Fail("expected the name of a texture; there is no picture \"" + name + "\" in " +
               Texture::ArtFolder());
    v = Texture::Load(name);
    if (!v)
        c.Fail("expected a readable picture for the texture \"" + name + "\"");
}

void DataKind<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v,
                                               LoadContext& c) {
    if (IsNone(j)) {
        v = nullptr;
        return;
    }
    try {
        // An object makes a material from its own text, while a string goes through the lookup by
        // name.
        if (j.is_object())
            v = Material::FromJson(j.dump(), "material");
        else
            v = Material::LoadOrThrow(NameOrFail(j, c, "a material"));
    } catch (const ContentError&) {
        // Includes what NameOrFail reports. Passing it on unchanged keeps its message from being
        // wrapped in a second one below.
        throw;
    } catch (const std::exception& e) {
        // Other exceptions know nothing of the place in the content, so their text is reported
        // again through the context.
        c.Fail(std::string("expected a material: ") + e.what());
    }
}

void DataKind<std::shared_ptr<SpriteAtlas>>::Read(const Json& j, std::shared_ptr<SpriteAtlas>& v,
                                                  LoadContext& c) {
    if (IsNone(j)) {
        v = nullptr;
        return;
    }
    try {
        v = SpriteAtlas::FindOrThrow(NameOrFail(j, c, "a sprite atlas"));
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        c.Fail(std::string("expected a sprite atlas: ") + e.what());
    }
}

void DataKind<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v,
                                           LoadContext& c) {
    if (IsNone(j)) {
        v = nullptr;
        return;
    }
    if (j.is_string()) {
        if (j.get_ref<const std::string&>() != "Quad")
            c.Fail("expected \"Quad\" or a mesh object");
        v = std::make_shared<Mesh>(*QuadMesh()); // a copy: code may reshape it
        return;
    }
    if (!j.is_object())
        c.Fail("expected \"Quad\" or {\"vertices\": [...], \"triangles\": [...]}");
    // Built apart from v, which is assigned only at the end: a failure on the way leaves the
    // caller's mesh as it was.
    auto mesh = std::make_shared<Mesh>();
    for (const auto& [key, value] : j.items()) {
        LoadContext::Segment s(c, key);
        if (key == "vertices")
            DataKind<std::vector<Vector3>>::Read(value, mesh->vertices, c);
        else if (key == "triangles")
            DataKind<std::vector<int>>::Read(value, mesh->triangles, c);
        else if (key == "uv")
            DataKind<std::vector<Vector2>>::Read(value, mesh->uv, c);
        else if (key == "colors")
            DataKind<std::vector<Color>>::Read(value, mesh->colors, c);
        else
            c.Fail("unknown mesh key (expected vertices, triangles, uv, colors)");
    }
    // Has to wait until the loop is done, because the keys may come in any order and the check
    // compares the lists with each other.
    if (!mesh->IsValid())
        c.Fail("expected a mesh whose triangles index its vertices (three a triangle) and whose uv "
               "and "
               "colors have one entry per vertex");
    // Runs after the check because it follows the triangle indices into the vertices.
    mesh->RecalculateNormals();
    v = mesh;
}

void DataKind<std::shared_ptr<RenderTexture>>::Read(const Json& j,
                                                    std::shared_ptr<RenderTexture>& v,
                                                    LoadContext& c) {
    if (IsNone(j)) {
        v = nullptr;
        return;
    }
    const char* expected = "expected {\"width\": pixels, \"height\": pixels} (1 to 4096)";
    // Both keys must be known to exist before the lookups below: operator[] on a const JSON object
    // may not be used with a missing key.
    if (!j.is_object() || !j.contains("width") || !j.contains("height"))
        c.Fail(expected);
    int width = 0, height = 0;
    {
        // The inner braces end this segment before the one for the height begins.
        LoadContext::Segment s(c, "width");
        DataKind<int>::Read(j["width"], width, c);
    }
    {
        LoadContext::Segment s(c, "height");
        DataKind<int>::Read(j["height"], height, c);
    }
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        c.Fail(expected);
    v = RenderTexture::Create(width, height);
}

} // namespace Engine
