#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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
// are filled rectangles with antialiased corner pieces (PanelGeometry), pictures come from
// the picture cache, text from the text renderer. Opacity and tint multiply down the tree,
// scales come from the nodes' world rectangles, and nodes that clip their children narrow
// the clip rectangle for everything inside them.
//
// A frame is first collected as a list of draws (fills and copies), then resolved from the
// top down: whatever an opaque draw later in the list covers is not drawn underneath it, and
// a draw on whole pixels is cut into the parts that stay visible. On the software renderer,
// fills and one-to-one copies (translucent, tinted and faded ones too, blended to the bit as
// SDL would: PixelBlend) are written straight into its surface when it is known
// (SetTargetSurface): SDL's own fills and aligned copies use stores that bypass the cache and
// its blends go pixel by pixel through generic code, several times slower here.
class NodeRenderer {
public:
    // Counts of the last frame.
    struct Stats {
        int nodes = 0;
        int panels = 0;
        int pictures = 0;
        int texts = 0;
        // Draws left out because what was drawn over them hid them completely.
        int hidden = 0;
        // Rectangles drawn (a draw cut into visible parts counts each part).
        int pieces = 0;
        // Draws under a popup's backdrop copied in from the picture kept of them.
        int kept = 0;
        // Drawing only where the frame changed: the rectangles drawn again and their pixels
        // (both 0 when nothing changed); -1 when the whole frame was drawn.
        int changedRects = -1;
        int64_t changedPixels = -1;
    };

    // The shortcuts the renderer may take; each one leaves the picture as it is. Turned off,
    // every draw is made whole through SDL, as a reference to compare with.
    struct Options {
        bool skipCovered = true;
        bool writePixels = true;
        // A picture of which less than half shows is rasterised only where it shows, and a
        // large one that is mostly transparent keeps only the box around what it draws.
        bool partialPictures = true;
        // What lies under a popup's dimmed backdrop (a translucent fill of the whole output)
        // is kept as drawn, and copied in again while it stays the same (direct writes only).
        bool keepUnderBackdrop = true;
        // The last frame stays in the surface and only the rectangles whose draws changed are
        // drawn again (direct writes only). Only for an owner that writes nothing into the
        // surface between frames (a window); ForgetFrame when its content may be lost.
        bool redrawChangesOnly = false;
    };

    // The scene background behind a root without a panel, and the letterbox colour.
    static constexpr Color kBackground = Color::FromHex(0x070B14);

    NodeRenderer(SDL_Renderer* renderer, const IResources& resources, FontLibrary& fonts, Log& log);

    // Clears the whole output with the background colour (the root panel's colour when it
    // has one) and draws the tree of `root` through `canvas`.
    void Draw(const Node& root, const Canvas& canvas);

    // The surface a software renderer draws on, so that opaque parts can be written into it
    // directly; null (the default) leaves all drawing to SDL. Only an ARGB8888 or RGB888
    // surface that needs no locking is used. A window's surface may be made anew (after a
    // resize): it is given again before each frame.
    void SetTargetSurface(SDL_Surface* surface);
    void SetOptions(const Options& options) {
        _options = options;
        _pictures.SetTrimming(options.partialPictures);
    }
    // The next frame is drawn whole (the surface may no longer hold the last one).
    void ForgetFrame() { _lastDraws.clear(); }
    const Options& GetOptions() const { return _options; }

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
        // The part of the world scale that running animations give: text and pictures are
        // rasterised at the size they settle at and drawn scaled, so that a popup scaling in
        // rasterises each once, not once for each step of the raster ladder.
        Vec2 animated{1, 1};
    };

    // One fill or copy of the frame.
    struct Item {
        SDL_Rect clip{};
        // Whole pixels: what an exact draw paints; the bounds of any other.
        SDL_Rect dest{};
        // Exact copies: the part of the texture, the size of `dest`.
        SDL_Rect source{};
        bool hasSource = false;
        // Other copies: where SDL places them.
        SDL_FRect destF{};
        SDL_Texture* texture = nullptr;  // null for a fill and a mapped picture
        // The picture copied (null for a fill and for text): one read from the disk cache has
        // no texture until SDL draws it.
        const PictureCache::Picture* picture = nullptr;
        SDL_Color colour{};  // the fill, or the copy's colour and alpha modulation
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        int flip = SDL_FLIP_NONE;
        // A fill, or a copy one to one on whole pixels: it can be drawn in parts.
        bool exact = false;
        // Every pixel of `cover` ends up opaque, whatever was under it.
        bool opaque = false;
        SDL_Rect cover{};
        int firstPiece = 0;
        int pieceCount = 0;
    };

    void CollectNode(const Node& node, State state);
    void CollectPanel(const Node& node, const SDL_FRect& rect, float unitScale, Color fill,
                      Color outline, const SDL_Rect& clip);
    void CollectPicture(const Node& node, const SDL_FRect& rect, Vec2 worldScale, Color color,
                        const SDL_Rect& clip);
    // The picture of an image node, where it lands on the output and the part of it drawn
    // there (all of it when `source` is left empty).
    const PictureCache::Picture* PlacePicture(const Node& node, const SDL_FRect& rect,
                                              Vec2 worldScale, const SDL_Rect& clip,
                                              SDL_FRect& dest, SDL_Rect& source);
    void CollectText(const Node& node, const SDL_FRect& rect, Vec2 worldScale, Color color,
                     const SDL_Rect& clip);
    void AddFill(const SDL_Rect& rect, SDL_Color colour, const SDL_Rect& clip);
    void AddCopy(Item item, const SDL_Rect* source, int sourceW, int sourceH);
    // Works out, from the last draw to the first, which parts of each draw in
    // [begin, end) stay visible.
    void Resolve(size_t begin, size_t end);
    void ExecuteRange(size_t begin, size_t end);
    // The last draw that dims the whole output, if any: the backdrop of a popup.
    size_t FindBackdrop() const;
    // Draws [0, backdrop] from the kept picture when the draws are those it was made of, or
    // draws them and keeps the picture.
    void DrawUnderBackdrop(size_t backdrop);
    bool SameDraws(size_t count) const;
    static bool SameDraw(const Item& a, const Item& b);
    // Equal for draws that SameDraw finds the same.
    static uint64_t DrawHash(const Item& item);
    uint64_t CacheChanges() const;
    uint64_t CacheRemovals() const;
    // Draws the frame only where its draws differ from the last frame's, over the last frame
    // left in the surface; false when that cannot be done or would cover most of the output.
    bool DrawChanges();
    // Adds to `_changed` where `item` shows.
    void AddChange(const Item& item);
    // Merges the changed rectangles that overlap, and grows them over every stretched copy
    // they touch (SDL's scaled copies are drawn whole, never cut); false past kMaxChanged.
    bool SettleChanges();
    static constexpr size_t kMaxChanged = 16;
    // Takes from `_work` everything under the opaque rectangles drawn later.
    void SubtractCovers(const SDL_Rect& bounds);
    void Execute(const Item& item);

    void ApplyClip(const SDL_Rect& clip);
    void SetDrawBlend(SDL_BlendMode mode);
    // Before writing pixels directly: SDL has drawn everything it was given.
    void FlushSdl();
    // Writes `colour` over `rect`, or blends it there as SDL's translucent fill does.
    void WriteFill(const SDL_Rect& rect, SDL_Color colour, bool blend);
    static constexpr int kStreamFillWidth = 256;
    // Copies or blends (by the item's blend mode, with its colour and alpha modulation) a
    // texture one to one into the surface; false when its pixels cannot be read.
    bool WriteCopy(const Item& item);
    // The texture an item copies, made for a picture read from the disk cache when SDL first
    // draws it.
    SDL_Texture* TextureOf(const Item& item);
    // Fills rectangles in one colour through SDL.
    void FillRects(const SDL_Rect* rects, int count, SDL_Color colour);
    // A square of one opaque colour for the software renderer's fills, made on first use.
    SDL_Texture* SolidTile(SDL_Color colour);
    static constexpr int kTileSide = 256;
    // The corner picture of a panel shape in its colours (see CornerMask), made on first use.
    SDL_Texture* CornerAtlas(int radius, int outlineWidth, SDL_Color fill, SDL_Color outline);
    // Past this many parts a draw is no longer cut further (it is drawn over a little more).
    static constexpr size_t kMaxPieces = 512;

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
    SDL_Surface* _target = nullptr;
    Options _options;
    Canvas _canvas;
    SDL_BlendMode _drawBlend = SDL_BLENDMODE_NONE;
    // State::animated of the node being collected.
    Vec2 _animated{1, 1};
    // The root whose plain panel the clear has drawn already.
    const Node* _skipPanelOf = nullptr;
    SDL_Rect _currentClip{};
    bool _clipSet = false;
    // Whether SDL may hold draws not yet made on the surface.
    bool _sdlPending = false;
    Stats _stats;
    // The frame's draws and their visible parts, kept from frame to frame for their memory.
    std::vector<Item> _items;
    std::vector<SDL_Rect> _pieces;
    // One row of a picture kept in tiles, read out to be blended.
    std::vector<uint32_t> _tileRow;
    std::vector<SDL_Rect> _covers;
    std::vector<SDL_Rect> _work;
    std::vector<SDL_Rect> _next;
    // The picture of everything up to and with a popup's backdrop, the draws it was made of,
    // and the caches' changes then (see LruCache::Changes).
    std::vector<uint32_t> _underBackdrop;
    std::vector<Item> _underBackdropDraws;
    uint64_t _underBackdropChanges = 0;
    int _underBackdropWidth = 0;
    int _underBackdropHeight = 0;
    // The last frame's draws, the surface they are in and the caches' removals then.
    std::vector<Item> _lastDraws;
    const SDL_Surface* _lastTarget = nullptr;
    const void* _lastPixels = nullptr;
    int _lastWidth = 0;
    int _lastHeight = 0;
    uint64_t _lastRemovals = 0;
    // The last frame's draws by DrawHash, then by place.
    std::vector<std::pair<uint64_t, size_t>> _lastIndex;
    std::vector<SDL_Rect> _changed;
    std::vector<SDL_Rect> _clips;
};
