/*
 * Keeps a scroll position and a target page, and moves the content strip by the negative of that
 * position. A drag writes the position straight from the pointer; once it ends, or after GoToPage,
 * Update eases the position to the target page. Pages are counted afresh from the content's
 * children, and a changed count makes Update lay them out again. Listeners hear of a page when the
 * rounded position differs from the last page announced.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

RectTransform* ScrollRect::Viewport() const {
    if (viewport)
        return viewport.Get();
    return gameObject()->GetComponent<RectTransform>();
}

RectTransform* ScrollRect::Content() const {
    if (content)
        return content.Get();
    Transform* t = transform();
    return t->childCount() > 0 ? t->GetChild(0)->gameObject()->GetComponent<RectTransform>()
                               : nullptr;
}

std::vector<RectTransform*> ScrollRect::Pages() const {
    std::vector<RectTransform*> pages;
    RectTransform* c = Content();
    if (!c)
        return pages;
    // Child order is page order; objects waiting to be destroyed no longer count, so the pager
    // closes the gap without waiting for them to go.
    for (Transform* child : c->transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf() || go->isDestroyQueued())
            continue;
        if (auto* rt = go->GetComponent<RectTransform>())
            pages.push_back(rt);
    }
    return pages;
}

int ScrollRect::pageCount() const {
    return int(Pages().size());
}

float ScrollRect::pageStep() const {
    if (pageWidth > 0)
        return pageWidth;
    RectTransform* v = Viewport();
    float w = v ? v->rect().width : 0.f;
    // Kept above zero because currentPage divides by it.
    return w > 0 ? w : 1.f;
}

float ScrollRect::MaxPosition() const {
    return static_cast<float>(std::max(0, pageCount() - 1)) * pageStep();
}

int ScrollRect::currentPage() const {
    int n = pageCount();
    if (n == 0)
        return 0;
    // With a step of 700, position 340 is page 0 and 360 is page 1; the clamp covers positions
    // dragged past the ends.
    return Mathf::Clamp(int(std::lround(_position / pageStep())), 0, n - 1);
}

bool ScrollRect::isSnapping() const {
    return !_dragging && _position != static_cast<float>(_targetPage) * pageStep();
}

void ScrollRect::LayoutPages() {
    RectTransform* c = Content();
    if (!c)
        return;
    float step = pageStep();
    c->anchorMin = {0.5f, 0.f};
    c->anchorMax = {0.5f, 1.f};
    c->pivot = {0.5f, 0.5f};
    c->sizeDelta = {step, 0.f};
    auto pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->anchoredPosition.x = float(i) * step;
    _laidOutCount = int(pages.size());
    // Removing pages can leave the target past the end; only the target is corrected here, and
    // Update then eases the position to it.
    _targetPage = Mathf::Clamp(_targetPage, 0, std::max(0, _laidOutCount - 1));
    ApplyPosition();
}

void ScrollRect::ApplyPosition() {
    if (RectTransform* c = Content())
        c->anchoredPosition.x = -_position;
}

void ScrollRect::NotifyPage() {
    int page = currentPage();
    if (page == _lastPage)
        return;
    // Stored before the calls, so a listener that moves the pager does not get the same page
    // announced again; the copied list lets listeners be added meanwhile.
    _lastPage = page;
    auto listeners = _listeners;
    InvokeAll(onPageChanged);
    for (auto& call : listeners)
        call(page);
}

void ScrollRect::GoToPage(int p_page, bool p_immediate) {
    _targetPage = Mathf::Clamp(p_page, 0, std::max(0, pageCount() - 1));
    _velocity = 0.f;
    if (p_immediate) {
        _position = static_cast<float>(_targetPage) * pageStep();
        ApplyPosition();
        NotifyPage();
    }
}

bool ScrollRect::AcceptsDrag() const {
    return CanvasGroup::AllowsInteraction(gameObject());
}

void ScrollRect::OnPointerDown(PointerEventData&) {
    // A finger on a moving pager stops it where it is.
    if (AcceptsDrag())
        _velocity = 0.f;
}

void ScrollRect::OnBeginDrag(PointerEventData& p_event) {
    _dragging = true;
    _dragStartPage = currentPage();
    _dragStartPosition = _position;
    _dragStartX = p_event.pressPosition.x;
    _velocity = 0.f;
}

void ScrollRect::OnDrag(PointerEventData& p_event) {
    if (!_dragging)
        return;
    RectTransform* v = Viewport();
    // Pointer travel is in screen pixels: at scale 2, 100 pixels move the strip 50 units.
    float scale = v ? std::fabs(v->transform()->lossyScale().x) : 1.f;
    if (scale < 1e-6f)
        return;
    // The strip stays under the finger from where it was pressed; past the first and last pages
    // it follows only partly.
    float raw = _dragStartPosition - (p_event.position.x - _dragStartX) / scale;
    float max = MaxPosition();
    // With elasticity 0.35, a raw position of -100 becomes -35.
    float next = raw < 0 ? raw * elasticity : raw > max ? max + (raw - max) * elasticity : raw;
    // A near-zero frame time would blow up the velocity, so 1/60 s stands in.
    float dt = Time::unscaledDeltaTime > 1e-4f ? Time::unscaledDeltaTime : 1.f / 60.f;
    _velocity = _velocity * 0.5f + ((next - _position) / dt) * 0.5f;
    _position = next;
    _draggedThisFrame = true;
    ApplyPosition();
    NotifyPage();
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    if (!_dragging)
        return;
    _dragging = false;
    int target = currentPage();
    // A flick counts only while the nearest page is still the starting one; otherwise a fast drag
    // past half a page would turn two pages. GoToPage clamps the result at the ends.
    if (std::fabs(_velocity) >= flickVelocity && target == _dragStartPage)
        target += _velocity > 0 ? 1 : -1;
    GoToPage(target);
}

void ScrollRect::Awake() {
    if (pageCount() > 0)
        LayoutPages();
}

void ScrollRect::Update() {
    if (pageCount() != _laidOutCount)
        LayoutPages();
    float dt = Time::unscaledDeltaTime;
    if (_dragging) {
        // A finger that stops moving stops the flick.
        if (!_draggedThisFrame)
            _velocity *= 0.5f;
        _draggedThisFrame = false;
        return;
    }
    float goal = static_cast<float>(_targetPage) * pageStep();
    if (_position != goal) {
        // Exponential easing covers the same share of the distance in the same time at different
        // frame rates: at speed 12 and 1/60 s, about 18% per frame. The half-unit cut-off below
        // ends it exactly on the goal, which isSnapping tests for.
        float k = 1.f - std::exp(-snapSpeed * dt);
        _position += (goal - _position) * k;
        if (std::fabs(goal - _position) < 0.5f)
            _position = goal;
        ApplyPosition();
    }
    NotifyPage();
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("pageWidth", &ScrollRect::pageWidth)
        .Field("snapSpeed", &ScrollRect::snapSpeed)
        .Field("flickVelocity", &ScrollRect::flickVelocity)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("onPageChanged", &ScrollRect::onPageChanged);
    t.Method("NextPage", &ScrollRect::NextPage).Method("PreviousPage", &ScrollRect::PreviousPage);
}

ENGINE_REGISTER(ScrollRect)

} // namespace Engine
