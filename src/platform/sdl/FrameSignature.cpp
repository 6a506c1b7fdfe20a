/*
 * Reduces a node tree to one 64-bit number by feeding what is drawn into a running hash. Walk
 * visits a node before its children, in their order, so moving a child among its siblings changes
 * the input too. Equal trees give equal numbers, while different ones could in rare cases collide.
 */
#include "platform/sdl/FrameSignature.h"

#include <cstring>
#include <string>

#include "platform/Node.h"

namespace {

// FNV-1a over the bytes of the values that reach the screen.
class Hasher {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _hash ^= p[i];
            _hash *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the raw bytes, so it suits plain values without padding; a colour goes in channel
        // by channel.
        Bytes(&v, sizeof v);
    }
    void Text(const std::string& s) {
        // The length goes first to keep neighbouring texts apart: "ab" then "c" would otherwise
        // feed the same bytes as "a" then "bc".
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    void Colour(const Color& c) {
        Value(c.r);
        Value(c.g);
        Value(c.b);
        Value(c.a);
    }
    uint64_t Result() const { return _hash; }

private:
    uint64_t _hash = 14695981039346656037ull;
};

void Walk(const Node& node, Hasher& h) {
    // A hidden node adds a single 0 and its subtree is skipped, so changes below it leave the
    // signature alone.
    if (!node.ActiveSelf() || node.IsDestroyed()) {
        h.Value(uint8_t{0});
        return;
    }
    h.Value(uint8_t{1});
    Rect r = node.WorldRect();
    h.Value(r.x);
    h.Value(r.y);
    h.Value(r.w);
    h.Value(r.h);
    h.Value(node.scale.x);
    h.Value(node.scale.y);
    h.Value(node.opacity);
    h.Colour(node.groupTint);
    h.Value(node.clipChildren);
    if (node.graphic) {
        const Graphic& g = *node.graphic;
        h.Value(g.kind);
        h.Colour(g.color);
        h.Text(g.image);
        h.Value(g.cornerRadius);
        h.Colour(g.outline);
        h.Value(g.outlineWidth);
        h.Text(g.text);
        h.Value(g.fontSize);
        h.Value(g.bold);
        h.Value(g.wrap);
        h.Value(g.align);
        h.Value(g.verticalAlign);
    } else {
        h.Value(uint8_t{2});
    }
    if (node.button) {
        h.Value(node.button->interactable);
        h.Value(node.button->hovered);
        h.Value(node.button->pressed);
    }
    h.Value(node.Children().size());
    for (const auto& child : node.Children()) Walk(*child, h);
}

}  // namespace

uint64_t FrameSignature::Of(const Node& root) {
    Hasher h;
    Walk(root, h);
    return h.Result();
}
