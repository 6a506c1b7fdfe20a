#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

// The optional parts a view object can carry. Each is a plain record the front end reads
// when it draws and the engine reads when it routes input.

// How a node is placed inside its parent's rectangle, in layout units (y grows downwards).
// The anchors pick a box inside the parent (0..1 on each axis); the node's size is that box's
// size plus sizeDelta, and its pivot sits at the box's pivot point plus anchoredPosition.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Top-left placement inside the parent, in parent units.
    static RectTransform TopLeft(float x, float y, float w, float h) {
        return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
    }
    // Centred on a point of the parent given in parent units.
    static RectTransform CentredAt(float cx, float cy, float w, float h) {
        return {{0, 0}, {0, 0}, {0.5f, 0.5f}, {cx, cy}, {w, h}};
    }
    // Fills the parent, less the insets; it scales about its centre.
    static RectTransform Stretched(float left = 0, float top = 0, float right = 0,
                                   float bottom = 0) {
        return {{0, 0},
                {1, 1},
                {0.5f, 0.5f},
                {(left - right) * 0.5f, (top - bottom) * 0.5f},
                {-left - right, -top - bottom}};
    }
};

enum class TextAlign : int32_t { Left, Center, Right };
enum class VerticalAlign : int32_t { Top, Middle, Bottom };

// What a node draws: a solid (optionally rounded) panel, a picture, or text.
struct Graphic {
    enum class Kind : int32_t { Solid, Image, Text };
    // The style guide's smallest type, in layout units: a text that shrinks to fit its box
    // stops at this size.
    static constexpr float kSmallestFontSize = 17.0f;
    Kind kind = Kind::Solid;
    Color color{};           // tint of a picture or text, fill of a panel
    std::string image;       // resource path of a picture, e.g. "DieFaces/Tactical"
    float cornerRadius = 0;  // rounded panels
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;
    std::string text;  // already translated; may hold <b>..</b> and line breaks
    float fontSize = 24;
    bool bold = false;
    bool wrap = true;
    TextAlign align = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool raycastTarget = true;  // blocks taps to what lies beneath

    // A solid panel, rounded when `cornerRadius` > 0; it blocks taps to what lies beneath.
    static Graphic Panel(Color fill, float cornerRadius = 0, Color outline = {0, 0, 0, 0},
                         float outlineWidth = 0) {
        Graphic g;
        g.kind = Kind::Solid;
        g.color = fill;
        g.cornerRadius = cornerRadius;
        g.outline = outline;
        g.outlineWidth = outlineWidth;
        return g;
    }
    // A picture by resource path; decorative, so taps pass through it.
    static Graphic Picture(std::string path, Color tint = {1, 1, 1, 1}) {
        Graphic g;
        g.kind = Kind::Image;
        g.image = std::move(path);
        g.color = tint;
        g.raycastTarget = false;
        return g;
    }
    // A text (already translated); taps pass through it.
    static Graphic Label(float size, bool bold, TextAlign textAlign = TextAlign::Center,
                         Color color = {1, 1, 1, 1}, bool wrapLines = true,
                         std::string shown = {}) {
        Graphic g;
        g.kind = Kind::Text;
        g.text = std::move(shown);
        g.fontSize = size;
        g.bold = bold;
        g.align = textAlign;
        g.color = color;
        g.wrap = wrapLines;
        g.raycastTarget = false;
        return g;
    }
};

// A tappable node. Taps reach it only when interactable and topmost under the pointer.
// Tap listeners run in the order they were added; each can be removed again by the id that
// adding it returned (a tutorial step stops listening when it ends).
class Button {
public:
    using ListenerId = uint32_t;

    bool interactable = true;
    // Set by the engine every frame: a mouse pointer rests on the button, or a press that
    // started on it is held. The front end draws both; neither changes what a tap does.
    bool hovered = false;
    bool pressed = false;

    ListenerId AddTapListener(std::function<void()> listener) {
        _listeners.push_back({++_lastId, std::move(listener)});
        return _lastId;
    }
    void RemoveTapListener(ListenerId id) {
        std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
    }
    void ClearTapListeners() { _listeners.clear(); }
    size_t TapListenerCount() const { return _listeners.size(); }
    // Runs every listener. A copy: a listener may change the listeners or destroy the node.
    void Tap() const {
        auto listeners = _listeners;
        for (auto& l : listeners) {
            if (l.run) l.run();
        }
    }

private:
    struct Listener {
        ListenerId id;
        std::function<void()> run;
    };
    std::vector<Listener> _listeners;
    ListenerId _lastId = 0;
};

// A clipping viewport whose content child can be scrolled.
struct ScrollView {
    bool vertical = true;
    bool horizontal = false;
    // Moves the content by a mouse wheel's turn (layout units, positive: further down);
    // returns false when it cannot move that way, so an enclosing view may scroll instead.
    std::function<bool(float delta)> onWheel;
};

// Lays the active children out one after another along an axis.
struct LayoutGroup {
    bool vertical = true;
    float spacing = 0;
    float padding = 0;
    // The space before the first child (above it in a vertical group, left of it in a
    // horizontal one) when set, else `padding`; a negative value starts the children outside
    // the group's edge.
    std::optional<float> paddingStart;
    bool controlChildSize = false;  // stretch children across the other axis
    bool fitContent = false;        // grow the node itself to hold its children

    // A column whose children take its width and which grows to hold them: the shape of
    // every list and panel body.
    static LayoutGroup FittedColumn(float spacing, float padding = 0) {
        LayoutGroup column;
        column.vertical = true;
        column.spacing = spacing;
        column.padding = padding;
        column.controlChildSize = true;
        column.fitContent = true;
        return column;
    }
};

// The engine's side of a drop zone: receives drops of a dragged node and pointer enter/exit while
// something is dragged.
struct DropTarget {
    std::function<void(class Node& dragged)> onDrop;
    std::function<void(class Node* dragged)> onPointerEnter;
    std::function<void(class Node* dragged)> onPointerExit;
};

// A node that can be dragged by the pointer.
struct DragSource {
    std::function<bool()> canDrag;  // asked when a drag would begin; empty means yes
    std::function<void(Vec2 layoutPoint)> onBeginDrag;
    std::function<void(Vec2 layoutPoint)> onDrag;
    std::function<void(Vec2 layoutPoint)> onEndDrag;
};
