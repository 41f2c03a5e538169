/*
 * Lays out, draws and hit-tests the interface objects under root canvases. Enabled canvases join
 * Registered(), and RootCanvases filters and sorts them for the other static methods. DrawAll,
 * added to Graphics as an overlay, lays out every root canvas before drawing the first. Draw walks
 * the hierarchy with a Drawer, which collects graphics in a DrawList and empties it at each Flush.
 * Raycast walks in the same order with the same mask clipping and keeps the last hit.
 */
#include "platform/ui/Canvas.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"

namespace Engine {

namespace {

InstanceList<Canvas>& Registered() {
    static InstanceList<Canvas> canvases;
    return canvases;
}

// Each Draw adds to this and DrawAll zeroes it first, so a Draw called on its own adds to the last
// total.
int g_lastGraphics = 0;

// Screen-space rectangles (pixels, origin bottom left).
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give size 0, not a negative one: x 0 to 10 against 20 to 30
    // gives x0 = 20 and width 0. Node leaves out a masked branch on that result.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The upright box around the four corners, so a rotated mask clips to its bounding box and not to
// its turned shape.
Rect ScreenBounds(const RectTransform& p_rect) {
    Vector2 c[4];
    p_rect.GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Inside(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

// A view that maps screen pixels 1:1 and draws only inside p_clip.
View ClipView(const Rect& p_clip) {
    float h = float(Graphics::height());
    View v;
    v.center = p_clip.center();
    // Half the pixel height as the orthographic size makes one unit one pixel; the lower bound
    // keeps the size above zero for an empty clip.
    v.orthographicSize = std::max(p_clip.height, 1e-3f) / 2.f;
    // Flips y, since the clip counts from the bottom and pixelRect from the top: at screen height
    // 1080, a clip at y 100 with height 200 starts at 1080 - 300 = 780.
    v.pixelRect = {p_clip.x, h - p_clip.yMax(), p_clip.width, p_clip.height};
    return v;
}

RectMask2D* EnabledMask(GameObject* p_object) {
    for (const auto& c : p_object->components())
        if (auto* mask = dynamic_cast<RectMask2D*>(c.get()); mask && mask->enabled())
            return mask;
    return nullptr;
}

float GroupAlpha(GameObject* p_object, float p_alpha) {
    for (const auto& c : p_object->components()) {
        auto* group = dynamic_cast<CanvasGroup*>(c.get());
        if (!group || !group->enabled())
            continue;
        p_alpha = group->ignoreParentGroups ? group->alpha : p_alpha * group->alpha;
    }
    return p_alpha;
}

// One group that does not block switches off its whole branch, until a group further down that
// ignores its parents sets its own value.
bool GroupBlocks(GameObject* p_object, bool p_blocks) {
    for (const auto& c : p_object->components()) {
        auto* group = dynamic_cast<CanvasGroup*>(c.get());
        if (!group || !group->enabled())
            continue;
        p_blocks =
            group->ignoreParentGroups ? group->blocksRaycasts : p_blocks && group->blocksRaycasts;
    }
    return p_blocks;
}

// Draws a canvas's graphics in hierarchy order, in as few draw calls as the picture allows: a
// graphic goes one layer above every earlier graphic it overlaps, and within a layer (where
// nothing overlaps) graphics of the same texture are drawn together.
struct Drawer {
    SDL_Renderer* renderer;
    DrawList list;
    View view;
    float scale = 1;
    int calls = 0;
    int graphics = 0;
    struct Placed {
        Rect bounds;
        int layer;
    };
    std::vector<Placed> placed;
    std::vector<const void*> keys;

    // Draws what was collected with the current view, so it has to run before the view changes.
    // The placements can then be forgotten, because whatever comes later is drawn over the
    // finished pixels.
    void Flush() {
        calls += list.Draw(renderer, view);
        list.Clear();
        placed.clear();
        keys.clear();
    }

    SortKey KeyFor(const UIGraphic& p_graphic) {
        int layer = 0;
        Rect bounds{};
        bool known = false;
        if (RectTransform* rt = p_graphic.rectTransform()) {
            Rect local = const_cast<UIGraphic&>(p_graphic).LocalDrawBounds(scale);
            Transform::Affine m = rt->transform()->LocalToWorld();
            const Vector2 c[4] = {{local.xMin(), local.yMin()},
                                  {local.xMax(), local.yMin()},
                                  {local.xMax(), local.yMax()},
                                  {local.xMin(), local.yMax()}};
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            // Taking all four corners through the transform gives a box that covers a rotated
            // graphic. A box that is too large costs only batching; one that is too small could
            // lose the drawing order.
            for (const Vector2& p : c) {
                float x = m.a * p.x + m.c * p.y + m.tx, y = m.b * p.x + m.d * p.y + m.ty;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
            bounds = {x0, y0, x1 - x0, y1 - y0};
            known = true;
        }
        if (known) {
            // Say A and C share a texture, B lies over A, and C touches neither. A gets layer 0, B
            // layer 1 and C layer 0 again, so A and C can be drawn together although B came
            // between them.
            for (const Placed& p : placed)
                if (p.bounds.Overlaps(bounds))
                    layer = std::max(layer, p.layer + 1);
        } else {
            // Nothing known of its extent: above everything so far.
            for (const Placed& p : placed)
                layer = std::max(layer, p.layer + 1);
            // Bounds this wide also overlap whatever is placed later, so later graphics go above
            // this one.
            bounds = {-1e30f, -1e30f, 2e30f, 2e30f};
        }
        placed.push_back({bounds, layer});
        const void* key = p_graphic.batchKey();
        int index = -1;
        // A null key is never looked up, so each graphic without one gets an index of its own.
        if (key)
            for (size_t i = 0; i < keys.size() && index < 0; ++i)
                if (keys[i] == key)
                    index = int(i);
        if (index < 0) {
            index = int(keys.size());
            keys.push_back(key);
        }
        // Layers in order; within one, textures in the order first seen (higher z draws first).
        return {layer, -float(index)};
    }

    void Node(Transform* p_transform, float p_alpha, const Rect& p_clip) {
        GameObject* go = p_transform->gameObject();
        if (!go->activeSelf())
            return;
        float alpha = GroupAlpha(go, p_alpha);
        Rect clip = p_clip;
        RectMask2D* mask = EnabledMask(go);
        View outer = view;
        if (mask) {
            auto* rt = go->GetComponent<RectTransform>();
            if (rt)
                clip = Intersect(clip, ScreenBounds(*rt));
            if (clip.width <= 0 || clip.height <= 0)
                return; // nothing of the branch shows
            // What was collected so far belongs to the outer view and must be drawn with it.
            // Graphics inside a mask therefore never share a batch with those outside.
            Flush();
            view = ClipView(clip);
        }
        // A graphic under a group at alpha 0 draws nothing: it is neither laid out nor placed, so
        // a hidden screen's texts are laid out when it first shows. A child group that ignores its
        // parents can still show.
        if (alpha > 0.f)
            for (const auto& c : go->components()) {
                auto* graphic = dynamic_cast<UIGraphic*>(c.get());
                if (!graphic || !graphic->enabled())
                    continue;
                // KeyFor also records the graphic as placed, so it must run once per drawn graphic
                // and in hierarchy order.
                UIDrawContext context{list, KeyFor(*graphic), alpha, scale};
                graphic->Populate(context);
                ++graphics;
            }
        for (Transform* child : p_transform->children())
            Node(child, alpha, clip);
        // The branch is drawn while its mask still applies; the siblings that follow get the outer
        // view back.
        if (mask) {
            Flush();
            view = outer;
        }
    }
};

void RaycastNode(Transform* p_transform, Vector2 p_point, bool p_blocks, const Rect& p_clip,
                 GameObject*& p_hit) {
    GameObject* go = p_transform->gameObject();
    if (!go->activeSelf())
        return;
    bool blocks = GroupBlocks(go, p_blocks);
    Rect clip = p_clip;
    if (EnabledMask(go)) {
        if (auto* rt = go->GetComponent<RectTransform>())
            clip = Intersect(clip, ScreenBounds(*rt));
        // A mask clips its descendants too, so the whole branch can be left out. Without a mask
        // the walk goes on, since children may reach beyond their parent.
        if (!Inside(clip, p_point))
            return;
    }
    // Only this object's own graphics are passed over; the children are still visited, because a
    // group below may ignore its parents and block again.
    if (blocks) {
        for (const auto& c : go->components()) {
            auto* graphic = dynamic_cast<UIGraphic*>(c.get());
            if (graphic && graphic->enabled() && graphic->raycastTarget &&
                graphic->IsRaycastHit(p_point)) {
                // Later hits overwrite this one. Children and later siblings are drawn above, so
                // the last hit is the top-most.
                p_hit = go;
                break;
            }
        }
    }
    for (Transform* child : p_transform->children())
        RaycastNode(child, p_point, blocks, clip, p_hit);
}

// Interfaces are laid out in the game area, never over the scenery beside it.
Rect ScreenRect() {
    return Graphics::gameArea();
}

// Exists for its initialiser, which adds the overlay during static initialisation; the comma
// expression only supplies a value to store.
[[maybe_unused]] const bool g_overlayAdded =
    (Graphics::AddOverlay([] { Canvas::DrawAll(); }), true);

} // namespace

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>())
            return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ScaleFor(Graphics::gameArea().width, Graphics::gameArea().height);
    return 1.f;
}

Vector2 Canvas::size() const {
    float s = scaleFactor();
    return {Graphics::gameArea().width / s, Graphics::gameArea().height / s};
}

void Canvas::ApplyScreen() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt)
        rt = gameObject()->AddComponent<RectTransform>();
    float s = scaleFactor();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    // The size is in canvas units and the scale set below turns it back into pixels: an area 1920
    // wide at scale 2 gives 960 units.
    rt->sizeDelta = size();
    Transform* t = transform();
    const Vector2 middle = Graphics::gameArea().center();
    Vector3 centre{middle.x, middle.y, 0};
    // Compared before writing, here and below, so a canvas already in place leaves its transform
    // untouched.
    if (t->position() != centre)
        t->SetPosition(centre);
    if (t->localScale() != Vector3{s, s, 1})
        t->SetLocalScale({s, s, 1});
    if (t->localRotation() != 0)
        t->SetLocalRotation(0);
}

void Canvas::Layout() {
    // A nested canvas is laid out as part of its root; ApplyScreen would wrongly stretch it over
    // the game area.
    if (!isRootCanvas())
        return;
    // Must come first: it sets the rectangle the children are laid out in, and adds the
    // RectTransform that the next line uses unchecked.
    ApplyScreen();
    RectTransform::LayoutChildren(transform(), gameObject()->GetComponent<RectTransform>()->rect());
}

int Canvas::Draw() {
    SDL_Renderer* renderer = Graphics::renderer();
    RenderTexture* frame = Graphics::frame();
    if (!renderer || !frame || !frame->Handle() || !gameObject()->activeInHierarchy())
        return 0;
    SDL_SetRenderTarget(renderer, frame->Handle());
    // Kept between calls, so the values of the previous canvas are replaced below. Its placed and
    // keys lists are already empty, because each Draw ends with a Flush.
    static Drawer drawer{nullptr, {}, {}, 1.f, 0, 0, {}, {}};
    drawer.renderer = renderer;
    drawer.list.Clear();
    drawer.view = ClipView(ScreenRect());
    drawer.scale = scaleFactor();
    drawer.calls = 0;
    drawer.graphics = 0;
    drawer.Node(transform(), 1.f, ScreenRect());
    drawer.Flush();
    g_lastGraphics += drawer.graphics;
    return drawer.calls;
}

GameObject* Canvas::Raycast(Vector2 p_screen) const {
    if (!gameObject()->activeInHierarchy())
        return nullptr;
    GameObject* hit = nullptr;
    bool blocks = true;
    // Groups above a canvas still count (a canvas inside a faded branch of another object).
    for (Transform* t = transform()->parent(); t; t = t->parent())
        blocks = GroupBlocks(t->gameObject(), blocks);
    RaycastNode(transform(), p_screen, blocks, ScreenRect(), hit);
    return hit;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registered())
        if (c->isRootCanvas() && c->gameObject()->activeInHierarchy())
            out.push_back(c);
    // A stable sort keeps equal orders in the sequence they have in Registered().
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases())
        c->Layout();
}

void Canvas::DrawAll() {
    g_lastGraphics = 0;
    auto canvases = RootCanvases();
    for (Canvas* c : canvases)
        c->Layout();
    int calls = 0;
    for (Canvas* c : canvases)
        calls += c->Draw();
    Graphics::AddDrawCalls(calls);
}

GameObject* Canvas::RaycastAll(Vector2 p_screen) {
    GameObject* hit = nullptr;
    // Canvases come in drawing order, so the last one hit lies on top.
    for (Canvas* c : RootCanvases())
        if (GameObject* h = c->Raycast(p_screen))
            hit = h;
    return hit;
}

int Canvas::lastGraphicCount() {
    return g_lastGraphics;
}

void Canvas::Awake() {
    if (!gameObject()->GetComponent<RectTransform>())
        gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    _enlisted.Join(Registered(), this);
}

void Canvas::OnDisable() {
    _enlisted.Leave();
}

// Leaves the list here as well, so that Registered() does not keep a pointer to a destroyed
// canvas.
void Canvas::OnDestroy() {
    OnDisable();
}

void Canvas::Update() {
    // Screens work without an event system placed by hand.
    if (!EventSystem::current())
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
}

ENGINE_REGISTER(Canvas)

} // namespace Engine
