#pragma once
// A horizontal pager: the children of its content are pages laid side by side, one page step
// apart; dragging moves them with the finger, and letting go snaps to the nearest page, or to the
// next one in the direction of a quick flick. Buttons can page with NextPage and PreviousPage.
// The current page is the one nearest the middle of the view, so it changes as soon as a drag
// passes half a page; onPageChanged is called each time it does.
//
// The pager arranges its content: a strip one page wide, centred in the viewport and as tall as
// it, moved by the scroll position; page i sits at i page steps along the strip.
//
// Content:
//   { "type": "ScrollRect", "content": "Viewport/Pages#RectTransform", "pageWidth": 700 }
#include <functional>
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UIEvents.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;  // the first child when not given
    Ref<RectTransform> viewport; // this object when not given
    float pageWidth = 0.f;       // the distance between pages; 0 is the viewport's width
    float snapSpeed = 12.f;      // how fast a released pager settles (1/s)
    float flickVelocity = 800.f; // canvas units per second that turn a short drag into a page turn
    float elasticity = 0.35f;    // how far past the first and last pages a drag still moves them
    MethodCalls onPageChanged;

    int pageCount() const;
    int currentPage() const;
    // The scroll position in canvas units (page i at i page steps).
    float position() const { return _position; }
    float pageStep() const;
    bool isDragging() const { return _dragging; }
    // True while the pager is still moving toward a page.
    bool isSnapping() const;

    // Goes to a page (clamped to the pages there are), moving there or jumping at once.
    void GoToPage(int p_page, bool p_immediate = false);
    void NextPage() { GoToPage(_targetPage + 1); }
    void PreviousPage() { GoToPage(_targetPage - 1); }
    // Places the pages again (after pages are added or removed; also done when the count changes).
    void LayoutPages();
    void AddPageListener(std::function<void(int)> p_call) {
        _listeners.push_back(std::move(p_call));
    }

    void OnPointerDown(PointerEventData& p_event) override;
    void OnBeginDrag(PointerEventData& p_event) override;
    void OnDrag(PointerEventData& p_event) override;
    void OnEndDrag(PointerEventData& p_event) override;
    bool AcceptsDrag() const override;

    void Awake() override;
    void Update() override;
    static void Reflect(TypeBuilder<ScrollRect>& t);

private:
    RectTransform* Content() const;
    RectTransform* Viewport() const;
    std::vector<RectTransform*> Pages() const;
    float MaxPosition() const;
    void ApplyPosition();
    void NotifyPage();

    float _position = 0.f;
    float _velocity = 0.f;
    float _dragStartPosition = 0.f, _dragStartX = 0.f;
    int _targetPage = 0;
    int _dragStartPage = 0;
    int _lastPage = 0;
    int _laidOutCount = -1;
    bool _dragging = false;
    bool _draggedThisFrame = false;
    std::vector<std::function<void(int)>> _listeners;
};

} // namespace Engine
