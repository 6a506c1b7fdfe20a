#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "platform/Math.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/CornerMask.h"
#include "platform/sdl/PanelGeometry.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/TextRenderer.h"

class FontLibrary;
class IResources;
class Log;
class Node;

// Draws a node tree with an SDL renderer: a node, then its children in list order. Panels
// are filled rectangles (rounded and outlined through SDL_RenderGeometry), pictures come from
// the picture cache, text from the text renderer. Opacity and tint multiply down the tree,
// scales come from the nodes' world rectangles, and nodes that clip their children narrow
// the clip rectangle for everything inside them.
class NodeRenderer {
public:
    // Counts of the last frame.
    struct Stats {
        int nodes = 0;
        int panels = 0;
        int pictures = 0;
        int texts = 0;
    };

    // The scene background behind a root without a panel, and the letterbox colour.
    static constexpr Color kBackground = Color::FromHex(0x070B14);

    NodeRenderer(SDL_Renderer* renderer, const IResources& resources, FontLibrary& fonts, Log& log);

    // Clears the whole output with the background colour (the root panel's colour when it
    // has one) and draws the tree of `root` through `canvas`.
    void Draw(const Node& root, const Canvas& canvas);

    // The scale at which something drawn at `scale` is rasterised: 1 when close to it,
    // otherwise one of a ladder of eight steps per octave, so that a scale animation reuses a
    // few rasterisations instead of making one per frame.
    static float RasterScale(float scale);

    PictureCache& Pictures() { return _pictures; }
    TextRenderer& Texts() { return _texts; }
    const Stats& LastStats() const { return _stats; }

private:
    struct State {
        float opacity = 1.0f;
        Color tint{};
        SDL_Rect clip{};
    };

    void DrawNode(const Node& node, State state);
    void DrawPanel(const Node& node, const SDL_FRect& rect, float unitScale, Color fill,
                   Color outline);
    void DrawPicture(const Node& node, const SDL_FRect& rect, Vec2 worldScale, Color color);
    // The picture of an image node and where it lands on the output.
    const PictureCache::Picture* PlacePicture(const Node& node, const SDL_FRect& rect,
                                              Vec2 worldScale, SDL_FRect& dest);
    // Whether the first thing drawn is an opaque picture over the whole output.
    bool BackdropCoversOutput(const Node& root);
    void DrawText(const Node& node, const SDL_FRect& rect, Vec2 worldScale, Color color);
    void ApplyClip(const SDL_Rect& clip);
    void SetDrawBlend(SDL_BlendMode mode);
    // Fills rectangles in one colour.
    void FillRects(const SDL_Rect* rects, int count, SDL_Color colour);
    // A square of one opaque colour for the software renderer's fills, made on first use.
    SDL_Texture* SolidTile(SDL_Color colour);
    static constexpr int kTileSide = 256;
    // The corner picture of a panel shape in its colours (see CornerMask), made on first use.
    SDL_Texture* CornerAtlas(int radius, int outlineWidth, SDL_Color fill, SDL_Color outline);

    struct CornerKey {
        int radius;
        int outlineWidth;
        uint64_t colours;
        friend bool operator==(const CornerKey&, const CornerKey&) = default;
    };
    struct CornerKeyHash {
        size_t operator()(const CornerKey& k) const {
            return std::hash<uint64_t>()(k.colours) ^ (static_cast<size_t>(k.radius) * 1315423911u +
                                                       static_cast<size_t>(k.outlineWidth));
        }
    };

    SDL_Renderer* _renderer;
    PictureCache _pictures;
    TextRenderer _texts;
    PanelGeometry _geometry;
    LruCache<CornerKey, SdlTexture, CornerKeyHash> _corners{256, 8u << 20};
    LruCache<uint32_t, SdlTexture> _tiles{16, 4u << 20};
    bool _software = false;
    Canvas _canvas;
    SDL_BlendMode _drawBlend = SDL_BLENDMODE_NONE;
    // The root whose plain panel the clear has drawn already.
    const Node* _skipPanelOf = nullptr;
    SDL_Rect _currentClip{};
    bool _clipSet = false;
    Stats _stats;
};
