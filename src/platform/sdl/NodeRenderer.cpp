/*
 * Draws a node tree in three steps. CollectNode walks the tree and appends flat draws to _items in
 * painting order, after a clear of the output. Resolve then goes from the top draw down and cuts
 * away what opaque draws above hide, and ExecuteRange paints the rest from the bottom up, straight
 * into the target surface where it can and through SDL otherwise. A frame may be shortened by
 * redrawing only what differs from the last one, or by copying back the picture kept from under a
 * popup. SDL's queued work has to be flushed before pixels are touched directly.
 */
#include "platform/sdl/NodeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Node.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/PixelBlend.h"
#include "ui/AnimationTarget.h"
#include "ui/ButtonLook.h"

namespace {

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Rounds the edges and takes the size from them, so two rectangles that share an edge still meet
// in pixels: x 10.4 with width 5.2 runs from 10 to 16, 6 pixels wide.
SDL_Rect Enclosing(const SDL_FRect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)),
        y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool Overlaps(const SDL_FRect& r, const SDL_Rect& clip) {
    return r.x < clip.x + clip.w && r.y < clip.y + clip.h && r.x + r.w > clip.x &&
           r.y + r.h > clip.y;
}

bool NearOne(float v) {
    return std::fabs(v - 1.0f) < 1e-3f;
}

// Returns false for an empty overlap and leaves `out` as it was, so a caller has to test the
// result before using it.
bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Sharing only an edge is not touching: rectangles from 0 to 10 and from 10 to 15 stay apart, so
// neighbouring pieces are neither cut nor merged.
bool Touches(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The whole pixels SDL's renderers draw a copy to: the float rectangle truncated.
SDL_Rect Truncated(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
            static_cast<int>(r.h)};
}

SDL_Rect Grown(const SDL_Rect& r, int by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

uint32_t ToArgb(SDL_Color c) {
    return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

PixelBlend::Rgba ToRgba(SDL_Color c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

NodeRenderer::NodeRenderer(SDL_Renderer* renderer, const IResources& resources, FontLibrary& fonts,
                           Log& log)
    : _renderer(renderer), _pictures(renderer, resources, log), _texts(renderer, fonts) {
    _software = IsSoftwareRenderer(renderer);
}

// The surface is borrowed, and a null or unsuitable one turns direct writing off, leaving every
// draw to SDL. Surfaces that need locking are refused because WriteFill and WriteCopy write to the
// pixels without locking.
void NodeRenderer::SetTargetSurface(SDL_Surface* surface) {
    // A window's surface is often RGB888: the same layout with an unused top byte, in which
    // the colours come out as SDL would make them.
    bool usable = surface && _software && surface->format &&
                  (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                   surface->format->format == SDL_PIXELFORMAT_RGB888) &&
                  !SDL_MUSTLOCK(surface);
    _target = usable ? surface : nullptr;
}

// Apart from scales within 2% of 1, which count as 1, rounds up to the next eighth of a doubling.
// A slowly changing size thus reuses a few cached rasters, and is shrunk by at most about 9%
// rather than enlarged: 1.2 has log2 0.263, times 8 is 2.1, rounded up to 3, giving 2^(3/8) or
// about 1.30. The small 1e-4 keeps an exact step such as 0.5 from slipping to the next. Zero means
// too small to draw.
float NodeRenderer::RasterScale(float scale) {
    scale = std::fabs(scale);
    if (scale < 1e-4f) return 0.0f;
    if (std::fabs(scale - 1.0f) < 0.02f) return 1.0f;
    return std::exp2(std::ceil(std::log2(scale) * 8.0f - 1e-4f) / 8.0f);
}

void NodeRenderer::SetDrawBlend(SDL_BlendMode mode) {
    if (mode == _drawBlend) return;
    SDL_SetRenderDrawBlendMode(_renderer, mode);
    _drawBlend = mode;
}

void NodeRenderer::ApplyClip(const SDL_Rect& clip) {
    if (_clipSet && clip.x == _currentClip.x && clip.y == _currentClip.y &&
        clip.w == _currentClip.w && clip.h == _currentClip.h) {
        return;
    }
    SDL_RenderSetClipRect(_renderer, &clip);
    _currentClip = clip;
    _clipSet = true;
}

void NodeRenderer::Draw(const Node& root, const Canvas& canvas) {
    // The draws point at cached textures until they are made: the caches destroy nothing
    // before the frame is drawn, however many pictures it has.
    struct HoldCaches {
        NodeRenderer& r;
        explicit HoldCaches(NodeRenderer& renderer) : r(renderer) {
            r._pictures.Cache().Hold();
            r._texts.Cache().Hold();
            r._corners.Hold();
        }
        ~HoldCaches() {
            r._pictures.Cache().Release();
            r._texts.Cache().Release();
            r._corners.Release();
        }
    } hold(*this);
    _canvas = canvas;
    _stats = {};
    _items.clear();
    _clipSet = false;
    // Whatever SDL has queued up to now counts as pending, so the first direct write flushes it.
    _sdlPending = true;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    _drawBlend = SDL_BLENDMODE_NONE;

    // The clear: a fill of the whole output in the background colour, left out by the
    // resolve wherever something opaque (a full-screen backdrop) covers it.
    Color background = kBackground;
    if (root.graphic && root.graphic->kind == Graphic::Kind::Solid) {
        background = Multiply(root.graphic->color, root.groupTint);
    }
    SDL_Rect output{0, 0, canvas.OutputWidth(), canvas.OutputHeight()};
    SDL_Color clear = ToSdl(background);
    // Forced opaque: the clear must replace what an earlier frame left, not blend with it.
    clear.a = 255;
    AddFill(output, clear, output);
    // A plain opaque root panel is what the clear just drew.
    const Graphic* rootGraphic = root.graphic ? &*root.graphic : nullptr;
    _skipPanelOf = rootGraphic && rootGraphic->kind == Graphic::Kind::Solid &&
                           rootGraphic->color.a >= 1.0f && rootGraphic->cornerRadius <= 0 &&
                           rootGraphic->outlineWidth <= 0 && root.opacity >= 1.0f
                       ? &root
                       : nullptr;

    // The scene may draw into the letterbox bars (a background that covers the screen); a
    // root that clips its children keeps them to the layout.
    State state;
    state.clip = output;
    CollectNode(root, state);

    const bool keepFrame = _target && _options.writePixels && _options.redrawChangesOnly;
    size_t backdrop = FindBackdrop();
    // When this returns false it has touched neither pixels nor clips, so either way of drawing
    // the frame whole below can start from _items as collected.
    if (keepFrame && DrawChanges()) {
        // Drawn where it changed, over the last frame.
    } else if (backdrop < _items.size()) {
        // What is under a popup is drawn (or copied in) on its own, whole, so that its
        // picture can be kept; the popup over it is drawn after.
        DrawUnderBackdrop(backdrop);
        // Resolved only after the part below has been drawn: Resolve starts _pieces afresh, so one
        // range must be executed before the next is resolved.
        Resolve(backdrop + 1, _items.size());
        ExecuteRange(backdrop + 1, _items.size());
    } else {
        if (!_underBackdrop.empty()) {
            _underBackdrop = {};
            _underBackdropDraws = {};
        }
        Resolve(0, _items.size());
        ExecuteRange(0, _items.size());
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipSet = false;
    if (keepFrame) {
        _lastDraws.swap(_items);
        _lastTarget = _target;
        _lastPixels = _target->pixels;
        _lastWidth = _target->w;
        _lastHeight = _target->h;
        // Read while the caches are still held. What they drop on release, as Draw returns, raises
        // the count past this value, and the next frame is then drawn whole rather than compared
        // with textures that are gone.
        _lastRemovals = CacheRemovals();
    } else if (!_lastDraws.empty()) {
        _lastDraws = {};
    }
}

// `state` is passed by value: opacity, tint and clip gather on the way down, and a change made for
// one child never reaches its siblings. A subtree that has faded to a thousandth or less is
// skipped whole.
void NodeRenderer::CollectNode(const Node& node, State state) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    state.opacity *= node.opacity;
    if (state.opacity <= 1e-3f) return;
    state.tint = Multiply(state.tint, node.groupTint);
    ++_stats.nodes;
    if ((node.scale.x != 1.0f || node.scale.y != 1.0f) && std::fabs(node.scale.x) > 1e-3f &&
        std::fabs(node.scale.y) > 1e-3f) {
        const auto* animations = node.GetBehaviour<AnimationTarget>();
        if (animations && animations->HasAnimations()) {
            // A scaling object is rasterised once, at the largest scale its animations give
            // it but at most its own size: a popup growing in at its settled size, the menu's
            // breathing ship at its larger size, a brief pulse past the size at the size.
            Vec3 largest{1, 1, 1};
            if (!animations->LargestScale(largest) || largest.x < 1e-3f || largest.y < 1e-3f) {
                largest = {1, 1, 1};
            }
            // The part of the scale that is only animation, divided out again before rasterising.
            // A popup at 0.5 on its way to 1 gives 0.5, so its picture is made for 0.5 / 0.5 = 1;
            // a pulse at 1.2 gives 1.2 / 1, again 1.
            state.animated.x *= std::fabs(node.scale.x) / std::min(largest.x, 1.0f);
            state.animated.y *= std::fabs(node.scale.y) / std::min(largest.y, 1.0f);
        }
    }
    // Handed to PlacePicture and CollectText through a member, so it must be set before this
    // node's graphic is collected; visiting the children overwrites it.
    _animated = state.animated;

    Rect world = node.WorldRect();
    Rect pixels = _canvas.ToPixels(world);
    SDL_FRect rect{pixels.x, pixels.y, pixels.w, pixels.h};
    // Only the node's own graphic is left out when it is outside the clip; its children may reach
    // beyond it and are still visited below.
    if (node.graphic && rect.w > 0 && rect.h > 0 && Overlaps(rect, state.clip)) {
        const Graphic& g = *node.graphic;
        Color colour = Multiply(g.color, state.tint);
        colour.a *= state.opacity;
        Vec2 worldScale = node.WorldScale();
        switch (g.kind) {
            case Graphic::Kind::Solid: {
                if (node.button && node.button->interactable &&
                    (node.button->hovered || node.button->pressed)) {
                    Color shaded =
                        ButtonLook::Shade(g.color, node.button->hovered, node.button->pressed);
                    colour = Multiply(shaded, state.tint);
                    colour.a *= state.opacity;
                }
                Color outline = Multiply(g.outline, state.tint);
                outline.a *= state.opacity;
                float unit =
                    _canvas.Scale() * std::min(std::fabs(worldScale.x), std::fabs(worldScale.y));
                CollectPanel(node, rect, unit, colour, outline, state.clip);
                break;
            }
            case Graphic::Kind::Image:
                CollectPicture(node, rect, worldScale, colour, state.clip);
                break;
            case Graphic::Kind::Text:
                CollectText(node, rect, worldScale, colour, state.clip);
                break;
        }
    }
    if (node.Children().empty()) return;
    // The clip narrows for the children alone, as the node's own graphic was collected under its
    // parent's clip. With nothing left of it, no child can show and the walk ends here.
    if (node.clipChildren) {
        SDL_Rect own = Enclosing(rect);
        SDL_Rect narrowed{};
        if (!Intersect(state.clip, own, narrowed)) return;
        state.clip = narrowed;
    }
    // Child order is painting order: later children lie over earlier ones, which Resolve counts
    // on.
    for (const auto& child : node.Children()) CollectNode(*child, state);
}

// A panel is split into plain rectangles for its straight parts and small copies from a corner
// atlas for the round ones, so its large middle stays a fill that can be opaque and hide what is
// below.
void NodeRenderer::CollectPanel(const Node& node, const SDL_FRect& rect, float unitScale,
                                Color fill, Color outline, const SDL_Rect& clip) {
    const Graphic& g = *node.graphic;
    PanelGeometry::Shape shape =
        PanelGeometry::Snap(rect, g.cornerRadius * unitScale, g.outlineWidth * unitScale);
    bool hasOutline = shape.outlineWidth > 0 && outline.a > 0;
    if ((fill.a <= 0 && !hasOutline) || shape.rect.w <= 0 || shape.rect.h <= 0) return;
    if (&node == _skipPanelOf) return;
    ++_stats.panels;
    SDL_Color fillColour = ToSdl(fill), outlineColour = ToSdl(outline);
    if (shape.radius == 0 && !hasOutline) {
        AddFill(shape.rect, fillColour, clip);
        return;
    }
    if (!hasOutline) shape.outlineWidth = 0;
    _geometry.Clear();
    _geometry.Add(shape, fillColour, outlineColour);
    for (const SDL_Rect& r : _geometry.fillRects) AddFill(r, fillColour, clip);
    for (const SDL_Rect& r : _geometry.outlineRects) AddFill(r, outlineColour, clip);
    if (_geometry.corners.empty()) return;
    SDL_Texture* atlas = CornerAtlas(shape.radius, shape.outlineWidth, fillColour, outlineColour);
    if (!atlas) return;
    for (const PanelGeometry::Corner& corner : _geometry.corners) {
        Item item;
        item.clip = clip;
        item.texture = atlas;
        item.colour = {255, 255, 255, 255};
        item.blend = SDL_BLENDMODE_BLEND;
        item.destF = {static_cast<float>(corner.dest.x), static_cast<float>(corner.dest.y),
                      static_cast<float>(corner.dest.w), static_cast<float>(corner.dest.h)};
        // The atlas is two squares side by side, fill mask and outline mask, each 2 radii wide: a
        // radius of 12 gives 48 by 24 pixels.
        AddCopy(item, &corner.source, 4 * shape.radius, 2 * shape.radius);
    }
}

// Fills need no scaling, so they are exact and can be cut into any pieces, and an opaque one
// covers its whole rectangle. The clip is only stored; Resolve applies it.
void NodeRenderer::AddFill(const SDL_Rect& rect, SDL_Color colour, const SDL_Rect& clip) {
    if (colour.a == 0 || rect.w <= 0 || rect.h <= 0) return;
    Item& item = _items.emplace_back();
    item.clip = clip;
    item.dest = rect;
    item.colour = colour;
    item.exact = true;
    item.opaque = colour.a == 255;
    // Opaque parts are written rather than blended: the software renderer fills them several
    // times faster.
    item.blend = item.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    item.cover = rect;
}

// Takes the draw by value and completes its bounds. A source outside the texture, or a destination
// less than a pixel wide or high once truncated, adds nothing.
void NodeRenderer::AddCopy(Item item, const SDL_Rect* source, int sourceW, int sourceH) {
    item.hasSource = source != nullptr;
    // Cut to the texture as SDL does (which then stretches what is left over the whole
    // destination).
    SDL_Rect texture{0, 0, sourceW, sourceH};
    if (!Intersect(source ? *source : texture, texture, item.source)) return;
    item.dest = Truncated(item.destF);
    if (item.dest.w <= 0 || item.dest.h <= 0) return;
    item.exact =
        item.flip == SDL_FLIP_NONE && item.dest.w == item.source.w && item.dest.h == item.source.h;
    if (item.exact) {
        item.cover = item.dest;
    } else {
        // SDL places a stretched or flipped copy to within a pixel of these bounds.
        item.cover = Grown(item.dest, -1);
        // `dest` is what the copy might touch and `cover` what it is sure to fill: 20 by 10
        // becomes 22 by 12 and 18 by 8. The cover has to be taken first, from the bounds before
        // they grow.
        item.dest = Grown(item.dest, 1);
    }
    item.opaque =
        item.opaque && item.blend == SDL_BLENDMODE_NONE && item.cover.w > 0 && item.cover.h > 0;
    _items.push_back(item);
}

// Finds the picture for a node and where it goes. It tries a cut of just the visible part first
// and falls back to the whole picture; an empty `source` on return means all of the returned
// picture. Null means nothing to draw.
const PictureCache::Picture* NodeRenderer::PlacePicture(const Node& node, const SDL_FRect& rect,
                                                        Vec2 worldScale, const SDL_Rect& clip,
                                                        SDL_FRect& dest, SDL_Rect& source) {
    const Graphic& g = *node.graphic;
    float rx = RasterScale(worldScale.x / _animated.x),
          ry = RasterScale(worldScale.y / _animated.y);
    if (rx <= 0 || ry <= 0 || g.image.empty()) return nullptr;
    Vec2 size = node.Size();
    // Asks for the size at which the node settles, not its size in the current frame of an
    // animation, so that one cached raster can serve the whole animation.
    int width = static_cast<int>(std::lround(size.x * _canvas.Scale() * rx));
    int height = static_cast<int>(std::lround(size.y * _canvas.Scale() * ry));
    source = {};
    int wholeW = 0, wholeH = 0;
    if (_options.partialPictures && worldScale.x > 0 && worldScale.y > 0 &&
        _pictures.WholeSize(g.image, width, height, wholeW, wholeH)) {
        // Placed as below; when it is drawn one to one and less than half of it shows, only
        // that part is rasterised.
        float fit =
            std::min(rect.w / static_cast<float>(wholeW), rect.h / static_cast<float>(wholeH));
        if (std::fabs(fit - 1.0f) < 0.01f) {
            SDL_Rect whole{static_cast<int>(std::round(rect.x + (rect.w - wholeW * fit) * 0.5f)),
                           static_cast<int>(std::round(rect.y + (rect.h - wholeH * fit) * 0.5f)),
                           wholeW, wholeH};
            SDL_Rect visible{};
            if (!Intersect(whole, clip, visible)) return nullptr;
            // The products are taken in 64 bits. With 1000 by 800 whole and 1000 by 300 showing,
            // 600000 is below 800000 and only the part is made.
            if (int64_t{visible.w} * visible.h * 2 < int64_t{wholeW} * wholeH) {
                SDL_Rect part{visible.x - whole.x, visible.y - whole.y, visible.w, visible.h};
                if (const PictureCache::Picture* cut =
                        _pictures.GetPart(g.image, width, height, part)) {
                    SDL_Rect held{};
                    // The cut may hold more than was asked for, but it is used only when it has
                    // one pixel per pixel of its part and contains the whole request; otherwise
                    // the whole picture is fetched below.
                    if (cut->width == cut->part.w && cut->height == cut->part.h &&
                        SDL_IntersectRect(&cut->part, &part, &held) &&
                        SDL_RectEquals(&held, &part)) {
                        source = {part.x - cut->part.x, part.y - cut->part.y, part.w, part.h};
                        dest = {static_cast<float>(visible.x), static_cast<float>(visible.y),
                                static_cast<float>(visible.w), static_cast<float>(visible.h)};
                        return cut;
                    }
                }
            }
        }
    }
    const PictureCache::Picture* picture = _pictures.Get(g.image, width, height);
    if (!picture) return nullptr;
    // The picture keeps its proportions, centred in the node; a trimmed one is the part of
    // it that it holds.
    const auto wholeWidth = static_cast<float>(picture->wholeWidth),
               wholeHeight = static_cast<float>(picture->wholeHeight);
    // The tighter axis decides: a 100 by 100 picture in a 200 by 100 node has fit 1 and sits 50
    // pixels in from the left.
    float fit = std::min(rect.w / wholeWidth, rect.h / wholeHeight);
    SDL_FRect whole{0, 0, wholeWidth * fit, wholeHeight * fit};
    whole.x = rect.x + (rect.w - whole.w) * 0.5f;
    whole.y = rect.y + (rect.h - whole.h) * 0.5f;
    // Within 1% the picture is drawn at its own size on whole pixels, which makes it an exact copy
    // for AddCopy unless it is mirrored.
    if (std::fabs(fit - 1.0f) < 0.01f) {
        whole = {std::round(whole.x), std::round(whole.y), wholeWidth, wholeHeight};
        fit = 1.0f;
    }
    dest = {whole.x + static_cast<float>(picture->part.x) * fit,
            whole.y + static_cast<float>(picture->part.y) * fit,
            static_cast<float>(picture->width) * fit, static_cast<float>(picture->height) * fit};
    return picture;
}

void NodeRenderer::CollectPicture(const Node& node, const SDL_FRect& rect, Vec2 worldScale,
                                  Color colour, const SDL_Rect& clip) {
    if (colour.a <= 0) return;
    Item item;
    SDL_Rect source{};
    const PictureCache::Picture* picture =
        PlacePicture(node, rect, worldScale, clip, item.destF, source);
    if (!picture) return;
    ++_stats.pictures;
    item.clip = clip;
    item.texture = picture->texture.get();
    // Kept next to the texture, which may be null: WriteCopy can read the picture's own pixels,
    // and TextureOf asks for a texture when SDL needs one.
    item.picture = picture;
    item.colour = ToSdl(colour);
    // An opaque picture drawn at full opacity is copied, not blended (much faster in software).
    item.opaque = picture->opaque && item.colour.a == 255;
    item.blend = item.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (worldScale.x < 0) item.flip |= SDL_FLIP_HORIZONTAL;
    if (worldScale.y < 0) item.flip |= SDL_FLIP_VERTICAL;
    AddCopy(item, source.w > 0 ? &source : nullptr, picture->width, picture->height);
}

void NodeRenderer::CollectText(const Node& node, const SDL_FRect& rect, Vec2 worldScale,
                               Color colour, const SDL_Rect& clip) {
    const Graphic& g = *node.graphic;
    if (colour.a <= 0 || g.text.empty()) return;
    float sx = std::fabs(worldScale.x), sy = std::fabs(worldScale.y);
    // The height alone chooses the raster size; a different width scale is made up by stretching
    // with dx. At scale 1.2 the raster is about 1.30, so dx and dy are about 0.93.
    float raster = RasterScale(sy / _animated.y);
    if (raster <= 0 || sx < 1e-4f) return;
    Vec2 size = node.Size();
    float unit = _canvas.Scale() * raster;
    TextBox box;
    // The extra 0.01 stops float error from costing a pixel: 119.999 still gives 120.
    box.width = static_cast<int>(std::floor(size.x * unit + 0.01f));
    box.height = static_cast<int>(std::floor(size.y * unit + 0.01f));
    box.pixelSize = static_cast<int>(std::lround(g.fontSize * unit));
    box.minimumPixelSize = static_cast<int>(std::lround(Graphic::kSmallestFontSize * unit));
    box.wrap = g.wrap;
    box.align = g.align;
    box.verticalAlign = g.verticalAlign;
    // The colour is in the texture (a tinted copy is slow in the software renderer); only
    // the opacity is applied as the text is drawn.
    SDL_Color rgb = ToSdl(colour);
    const TextRenderer::Block* block = _texts.Get(g.text, g.bold, box, rgb);
    if (!block) return;
    ++_stats.texts;
    float dx = sx / raster, dy = sy / raster;
    SDL_FRect dest{rect.x + block->bounds.x * dx, rect.y + block->bounds.y * dy,
                   block->bounds.w * dx, block->bounds.h * dy};
    if (NearOne(dx) && NearOne(dy)) {
        dest.x = std::round(dest.x);
        dest.y = std::round(dest.y);
    }
    SDL_Rect source{0, 0, block->bounds.w, block->bounds.h};
    if (!block->fits) {
        // What overflows the node at the smallest size is cut at its edges.
        float x0 = std::max(dest.x, rect.x), y0 = std::max(dest.y, rect.y);
        float x1 = std::min(dest.x + dest.w, rect.x + rect.w);
        float y1 = std::min(dest.y + dest.h, rect.y + rect.h);
        if (x1 <= x0 || y1 <= y0) return;
        // Back to texture pixels: with dx 0.5, cutting 10 output pixels from the left skips 20
        // columns of the block.
        source = {static_cast<int>((x0 - dest.x) / dx), static_cast<int>((y0 - dest.y) / dy),
                  static_cast<int>((x1 - x0) / dx), static_cast<int>((y1 - y0) / dy)};
        dest = {x0, y0, x1 - x0, y1 - y0};
    }
    Item item;
    item.clip = clip;
    item.texture = block->texture.get();
    item.colour = {255, 255, 255, rgb.a};
    item.blend = SDL_BLENDMODE_BLEND;
    item.destF = dest;
    AddCopy(item, &source, block->bounds.w, block->bounds.h);
}

// Goes from bottom to top, and only over a range that Resolve has just worked out; a draw that is
// wholly hidden has no pieces and is passed over.
void NodeRenderer::ExecuteRange(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        if (_items[i].pieceCount > 0) Execute(_items[i]);
    }
}

// Looks from the top down for a translucent plain fill that covers the whole output, such as the
// dimming behind a popup. Item 0 is never taken, and a result of _items.size() means there is
// none.
size_t NodeRenderer::FindBackdrop() const {
    if (!_target || !_options.writePixels || !_options.keepUnderBackdrop) return _items.size();
    const SDL_Rect output{0, 0, _canvas.OutputWidth(), _canvas.OutputHeight()};
    for (size_t i = _items.size(); i-- > 1;) {
        const Item& item = _items[i];
        if (item.texture || item.picture || item.opaque || item.blend != SDL_BLENDMODE_BLEND) {
            continue;
        }
        SDL_Rect inside{};
        if (Intersect(item.dest, item.clip, inside) && SDL_RectEquals(&inside, &output)) return i;
    }
    return _items.size();
}

// The counters only grow, so an equal sum means that none has moved. The picture kept from under a
// popup is checked against this stricter count; comparing frames needs only CacheRemovals.
uint64_t NodeRenderer::CacheChanges() const {
    return _pictures.Cache().Changes() + _texts.Cache().Changes() + _corners.Changes() +
           _tiles.Changes();
}

bool NodeRenderer::SameDraws(size_t count) const {
    if (_underBackdropDraws.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!SameDraw(_items[i], _underBackdropDraws[i])) return false;
    }
    return true;
}

// Mixes only fields that SameDraw compares, so same draws have equal hashes. The reverse does not
// hold (destF, for one, is left out), so a match still has to be confirmed with SameDraw.
uint64_t NodeRenderer::DrawHash(const Item& item) {
    uint64_t h = reinterpret_cast<uintptr_t>(item.texture);
    auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
    mix(static_cast<int64_t>(reinterpret_cast<uintptr_t>(item.picture)));
    for (const SDL_Rect* r : {&item.dest, &item.clip, &item.source}) {
        mix(r->x);
        mix(r->y);
        mix(r->w);
        mix(r->h);
    }
    mix(ToArgb(item.colour));
    mix(item.blend);
    mix(item.flip);
    return h;
}

// Texture and picture are compared by address, which says something only while the cache counters
// show that nothing was removed: a new texture could take a freed address. Pieces are not
// compared, as Resolve sets them for each drawing.
bool NodeRenderer::SameDraw(const Item& a, const Item& b) {
    auto same = [](const SDL_Rect& p, const SDL_Rect& q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    };
    return a.texture == b.texture && a.picture == b.picture && same(a.clip, b.clip) &&
           same(a.dest, b.dest) && same(a.source, b.source) && a.hasSource == b.hasSource &&
           a.destF.x == b.destF.x && a.destF.y == b.destF.y && a.destF.w == b.destF.w &&
           a.destF.h == b.destF.h && a.colour.r == b.colour.r && a.colour.g == b.colour.g &&
           a.colour.b == b.colour.b && a.colour.a == b.colour.a && a.blend == b.blend &&
           a.flip == b.flip;
}

uint64_t NodeRenderer::CacheRemovals() const {
    return _pictures.Cache().Removals() + _texts.Cache().Removals() + _corners.Removals() +
           _tiles.Removals();
}

void NodeRenderer::AddChange(const Item& item) {
    SDL_Rect shown{};
    if (Intersect(item.dest, item.clip, shown)) _changed.push_back(shown);
}

// Returns true when the target shows the new frame, false when the caller must draw it whole.
bool NodeRenderer::DrawChanges() {
    // The last frame has to be still in place: same surface, same pixel memory, same size, and
    // nothing taken out of the caches since it was drawn.
    if (_lastDraws.empty() || _lastTarget != _target || _lastPixels != _target->pixels ||
        _lastWidth != _target->w || _lastHeight != _target->h || _lastRemovals != CacheRemovals()) {
        return false;
    }
    // A pixel stays as it was when every draw over it, this frame and the last, is one of a
    // sequence of draws common to both frames, in the same order: the draws outside such a
    // sequence mark what changed. The sequence is found greedily: each draw is matched with
    // the first same draw of the last frame after the one matched before it.
    _changed.clear();
    _lastIndex.clear();
    // Sorted by hash, then position, so lower_bound at {hash, next} finds the earliest candidate
    // that has not been passed.
    for (size_t k = 0; k < _lastDraws.size(); ++k)
        _lastIndex.push_back({DrawHash(_lastDraws[k]), k});
    std::sort(_lastIndex.begin(), _lastIndex.end());
    size_t next = 0;
    for (const Item& item : _items) {
        const uint64_t hash = DrawHash(item);
        auto it = std::lower_bound(_lastIndex.begin(), _lastIndex.end(),
                                   std::pair<uint64_t, size_t>{hash, next});
        size_t found = _lastDraws.size();
        for (; it != _lastIndex.end() && it->first == hash; ++it) {
            if (SameDraw(item, _lastDraws[it->second])) {
                found = it->second;
                break;
            }
        }
        if (found == _lastDraws.size()) {
            AddChange(item);
            continue;
        }
        // Draws of the last frame that the match jumped over are gone from this place. With A B C
        // D last time and A C D E now, C matches at 2, which marks B; D matches at 3; E finds
        // nothing and is marked itself.
        for (size_t k = next; k < found; ++k) AddChange(_lastDraws[k]);
        next = found + 1;
    }
    for (size_t k = next; k < _lastDraws.size(); ++k) AddChange(_lastDraws[k]);
    if (!SettleChanges()) return false;
    int64_t area = 0;
    for (const SDL_Rect& r : _changed) area += int64_t{r.w} * r.h;
    // Past about half of the output, drawing it whole (and keeping what is under a popup) is
    // as cheap.
    if (area * 2 > int64_t{_target->w} * _target->h) return false;
    _stats.changedRects = static_cast<int>(_changed.size());
    _stats.changedPixels = area;
    if (_changed.empty()) return true;
    // Every draw is made once for each changed rectangle, clipped to it: the rectangles do not
    // overlap, and the first draw, the clear, covers each of them.
    _clips.resize(_items.size());
    for (size_t i = 0; i < _items.size(); ++i) _clips[i] = _items[i].clip;
    for (const SDL_Rect& part : _changed) {
        for (size_t i = 0; i < _items.size(); ++i) {
            // Intersect leaves the clip alone when there is no overlap, so it is emptied here;
            // otherwise the draw would keep the clip of the previous part.
            if (!Intersect(_clips[i], part, _items[i].clip)) _items[i].clip = {};
        }
        Resolve(0, _items.size());
        ExecuteRange(0, _items.size());
    }
    // Put back because these draws are kept for the next frame, where SameDraw compares their
    // clips.
    for (size_t i = 0; i < _items.size(); ++i) _items[i].clip = _clips[i];
    return true;
}

// Merges the changed rectangles until none overlap and none cuts through a stretched or mirrored
// draw, which is thereby redrawn whole in one go. It ends because rectangles only merge or grow,
// within the output. False means that too many are left.
bool NodeRenderer::SettleChanges() {
    auto contains = [](const SDL_Rect& outer, const SDL_Rect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    };
    auto unite = [](const SDL_Rect& a, const SDL_Rect& b) {
        SDL_Rect out{};
        SDL_UnionRect(&a, &b, &out);
        return out;
    };
    bool grown = true;
    while (grown) {
        grown = false;
        // Overlapping rectangles become their bounds, until none overlap.
        for (size_t i = 0; i < _changed.size(); ++i) {
            for (size_t j = i + 1; j < _changed.size();) {
                if (Touches(_changed[i], _changed[j])) {
                    _changed[i] = unite(_changed[i], _changed[j]);
                    _changed.erase(_changed.begin() + static_cast<ptrdiff_t>(j));
                    // The grown rectangle may now reach ones already passed, so the scan starts
                    // over behind it.
                    j = i + 1;
                    grown = true;
                } else {
                    ++j;
                }
            }
        }
        if (_changed.size() > kMaxChanged) return false;
        for (const Item& item : _items) {
            if (item.exact) continue;
            SDL_Rect shown{};
            if (!Intersect(item.dest, item.clip, shown)) continue;
            for (SDL_Rect& area : _changed) {
                if (Touches(area, shown) && !contains(area, shown)) {
                    area = unite(area, shown);
                    grown = true;
                }
            }
        }
    }
    return true;
}

// Leaves in the target everything up to and including the backdrop, either copied back from the
// kept picture or drawn anew.
void NodeRenderer::DrawUnderBackdrop(size_t backdrop) {
    const int w = _target->w, h = _target->h;
    const size_t count = backdrop + 1;
    auto* base = static_cast<uint8_t*>(_target->pixels);
    const auto rowBytes = static_cast<size_t>(w) * 4;
    if (!_underBackdrop.empty() && _underBackdropWidth == w && _underBackdropHeight == h &&
        _underBackdropChanges == CacheChanges() && SameDraws(count)) {
        // Queued SDL work has to land first, or it would later paint over the copied rows.
        FlushSdl();
        for (int y = 0; y < h; ++y) {
            std::memcpy(base + static_cast<ptrdiff_t>(y) * _target->pitch,
                        _underBackdrop.data() + static_cast<size_t>(y) * w, rowBytes);
        }
        _stats.kept = static_cast<int>(count);
        return;
    }
    Resolve(0, count);
    ExecuteRange(0, count);
    // The pixels are about to be read, so draws still queued in SDL have to be in them.
    FlushSdl();
    // A renderer that draws only what changed seldom draws the same popup frame whole again:
    // it keeps the picture (a copy of the whole output) only when the same draws come whole a
    // second time, not on the frame where a popup settles, which has enough to do.
    const bool seenBefore = _underBackdropWidth == w && _underBackdropHeight == h &&
                            _underBackdropChanges == CacheChanges() && SameDraws(count);
    if (_options.redrawChangesOnly && !seenBefore) {
        _underBackdrop.clear();
    } else {
        _underBackdrop.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            std::memcpy(_underBackdrop.data() + static_cast<size_t>(y) * w,
                        base + static_cast<ptrdiff_t>(y) * _target->pitch, rowBytes);
        }
    }
    // Remembered even when the picture is not kept: this is how the next whole drawing knows that
    // the same draws have come twice. The cache count is read after drawing, which may itself add
    // a tile.
    _underBackdropDraws.assign(_items.begin(), _items.begin() + static_cast<ptrdiff_t>(count));
    _underBackdropChanges = CacheChanges();
    _underBackdropWidth = w;
    _underBackdropHeight = h;
}

// Works from the top draw down, so when a draw's turn comes _covers holds what the opaque draws
// above it in the range hide. It gives each visible draw its slice of _pieces, replacing the
// pieces of an earlier call.
void NodeRenderer::Resolve(size_t begin, size_t end) {
    _pieces.clear();
    _covers.clear();
    for (size_t i = end; i-- > begin;) {
        Item& item = _items[i];
        item.pieceCount = 0;
        SDL_Rect visible{};
        if (!Intersect(item.dest, item.clip, visible)) continue;
        _work.clear();
        _work.push_back(visible);
        if (_options.skipCovered) SubtractCovers(visible);
        if (_work.empty()) {
            ++_stats.hidden;
            continue;
        }
        item.firstPiece = static_cast<int>(_pieces.size());
        // Only the software renderer pays for every pixel; a GPU draws a whole copy as cheaply
        // as a part of it, and each part would be another draw.
        if (item.exact && _options.skipCovered && _software) {
            _pieces.insert(_pieces.end(), _work.begin(), _work.end());
            item.pieceCount = static_cast<int>(_work.size());
        } else {
            // Drawn whole, under its clip.
            _pieces.push_back(visible);
            item.pieceCount = 1;
        }
        _stats.pieces += item.pieceCount;
        SDL_Rect cover{};
        // Added after the draw's own pieces were cut, so that it does not hide itself, and
        // clipped, since it hides nothing outside its clip.
        if (item.opaque && _options.skipCovered && Intersect(item.cover, item.clip, cover)) {
            _covers.push_back(cover);
        }
    }
}

// Cuts the pieces in _work by one cover after another, each piece into at most four: full-width
// strips above and below, and what remains left and right between them. A piece 100 by 100 at the
// origin with a cover of 50 by 40 at (20, 30) leaves 100 by 30 above, 100 by 30 below, 20 by 40
// left and 30 by 40 right.
void NodeRenderer::SubtractCovers(const SDL_Rect& bounds) {
    // The covers were pushed from the top draw down; the nearest ones come last.
    for (size_t c = _covers.size(); c-- > 0;) {
        const SDL_Rect& cover = _covers[c];
        if (!Touches(cover, bounds)) continue;
        _next.clear();
        for (const SDL_Rect& p : _work) {
            if (!Touches(p, cover)) {
                _next.push_back(p);
                continue;
            }
            int px1 = p.x + p.w, py1 = p.y + p.h, cx1 = cover.x + cover.w, cy1 = cover.y + cover.h;
            if (p.y < cover.y) _next.push_back({p.x, p.y, p.w, cover.y - p.y});
            if (py1 > cy1) _next.push_back({p.x, cy1, p.w, py1 - cy1});
            int y0 = std::max(p.y, cover.y), y1 = std::min(py1, cy1);
            if (p.x < cover.x) _next.push_back({p.x, y0, cover.x - p.x, y1 - y0});
            if (px1 > cx1) _next.push_back({cx1, y0, px1 - cx1, y1 - y0});
        }
        _work.swap(_next);
        // Stopping early is correct, only less thrifty: covered pixels left in the pieces are
        // painted over by the draws above.
        if (_work.empty() || _work.size() > kMaxPieces) return;
    }
}

// SDL batches its draws, so they may not have reached the surface yet. Execute sets the flag when
// it hands work to SDL; code that touches the pixels directly calls this first to keep the
// painting order.
void NodeRenderer::FlushSdl() {
    if (!_sdlPending) return;
    SDL_RenderFlush(_renderer);
    _sdlPending = false;
}

// There are no bounds checks: the rectangle has to lie inside the surface. Pieces are cut to the
// canvas output, so the surface must be at least that large.
void NodeRenderer::WriteFill(const SDL_Rect& r, SDL_Color colour, bool blend) {
    uint32_t argb = ToArgb(colour);
    auto* base = static_cast<uint8_t*>(_target->pixels);
    // Wide opaque fills are written past the cache: there is no reading of each line first,
    // which halves their cost.
    const bool stream = !blend && r.w >= kStreamFillWidth;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* row =
            reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * _target->pitch);
        if (blend) {
            PixelBlend::Fill(row + r.x, r.w, ToRgba(colour));
        } else if (stream) {
            PixelBlend::Stream(row + r.x, r.w, argb);
        } else {
            std::fill(row + r.x, row + r.x + r.w, argb);
        }
    }
    if (stream) PixelBlend::Fence();
}

// Returns false before it has written anything when the texture cannot be read, and Execute then
// draws the copy through SDL.
bool NodeRenderer::WriteCopy(const Item& item) {
    // A picture read from the disk cache is copied from the file's mapping (read from its
    // tiles when it is kept in tiles); any other from its texture.
    const void* pixels = item.picture ? item.picture->pixels : nullptr;
    int pitch = item.picture ? item.picture->width * 4 : 0;
    const TiledPixels* tiles =
        item.picture && item.picture->tiles ? &*item.picture->tiles : nullptr;
    SDL_Texture* locked = nullptr;
    if (!pixels && !tiles) {
        SDL_Texture* texture = TextureOf(item);
        void* lockedPixels = nullptr;
        if (!IsReadableArgb(texture) ||
            SDL_LockTexture(texture, nullptr, &lockedPixels, &pitch) != 0) {
            return false;
        }
        pixels = lockedPixels;
        locked = texture;
    }
    FlushSdl();
    auto* base = static_cast<uint8_t*>(_target->pixels);
    const auto* from = static_cast<const uint8_t*>(pixels);
    bool blend = item.blend == SDL_BLENDMODE_BLEND;
    bool plain = item.colour.r == 255 && item.colour.g == 255 && item.colour.b == 255 &&
                 item.colour.a == 255;
    for (int i = 0; i < item.pieceCount; ++i) {
        const SDL_Rect& p = _pieces[static_cast<size_t>(item.firstPiece + i)];
        // The offset into the source is the offset into the destination, since the copy is exact:
        // with dest.x 100 and source.x 8, a piece at 130 reads from column 38.
        int sx = item.source.x + (p.x - item.dest.x), sy = item.source.y + (p.y - item.dest.y);
        for (int y = 0; y < p.h; ++y) {
            auto* to = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(p.y + y) *
                                                              _target->pitch) +
                       p.x;
            // Without tint or blending a tile row can go straight to the target; otherwise it is
            // gathered in _tileRow first, as blending needs both rows.
            if (tiles && plain && !blend) {
                tiles->ReadRow(sx, sy + y, p.w, to);
                continue;
            }
            const uint32_t* row = nullptr;
            if (tiles) {
                _tileRow.resize(static_cast<size_t>(p.w));
                tiles->ReadRow(sx, sy + y, p.w, _tileRow.data());
                row = _tileRow.data();
            } else {
                row = reinterpret_cast<const uint32_t*>(from +
                                                        static_cast<ptrdiff_t>(sy + y) * pitch) +
                      sx;
            }
            if (!plain) {
                PixelBlend::Modulated(to, row, p.w, ToRgba(item.colour), blend);
            } else if (blend) {
                PixelBlend::Over(to, row, p.w);
            } else {
                std::memcpy(to, row, static_cast<size_t>(p.w) * 4);
            }
        }
    }
    if (locked) SDL_UnlockTexture(locked);
    return true;
}

SDL_Texture* NodeRenderer::TextureOf(const Item& item) {
    if (item.texture || !item.picture) return item.texture;
    return _pictures.TextureOf(*item.picture);
}

// Fills and exact copies are written directly when there is a usable target; the rest goes to SDL.
// Whatever goes to SDL sets _sdlPending, so that the next direct write flushes it first.
void NodeRenderer::Execute(const Item& item) {
    const SDL_Rect* pieces = _pieces.data() + item.firstPiece;
    bool direct = _target && _options.writePixels;
    if (!item.texture && !item.picture) {
        if (direct && (item.opaque || item.blend == SDL_BLENDMODE_BLEND)) {
            FlushSdl();
            bool blend = !item.opaque;
            for (int i = 0; i < item.pieceCount; ++i) WriteFill(pieces[i], item.colour, blend);
            return;
        }
        // The pieces lie inside the clip; SDL's clip is set for fills drawn whole.
        ApplyClip(item.clip);
        FillRects(pieces, item.pieceCount, item.colour);
        _sdlPending = true;
        return;
    }
    // Copies one to one, tinted and faded ones too, are written here; stretched and mirrored
    // ones go through SDL.
    if (direct && item.exact && WriteCopy(item)) return;
    SDL_Texture* texture = TextureOf(item);
    if (!texture) return;
    SDL_BlendMode current = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &current);
    if (current != item.blend) SDL_SetTextureBlendMode(texture, item.blend);
    // Set for each copy, because a cached texture is shared between draws and keeps the tint and
    // opacity of the last one.
    SDL_SetTextureColorMod(texture, item.colour.r, item.colour.g, item.colour.b);
    SDL_SetTextureAlphaMod(texture, item.colour.a);
    ApplyClip(item.clip);
    _sdlPending = true;
    if (item.exact) {
        for (int i = 0; i < item.pieceCount; ++i) {
            const SDL_Rect& p = pieces[i];
            SDL_Rect source{item.source.x + (p.x - item.dest.x),
                            item.source.y + (p.y - item.dest.y), p.w, p.h};
            SDL_RenderCopy(_renderer, texture, &source, &p);
        }
        return;
    }
    const SDL_Rect* source = item.hasSource ? &item.source : nullptr;
    if (item.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(_renderer, texture, source, &item.destF);
    } else {
        SDL_RenderCopyExF(_renderer, texture, source, &item.destF, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(item.flip));
    }
}

void NodeRenderer::FillRects(const SDL_Rect* rects, int count, SDL_Color colour) {
    if (count <= 0 || colour.a == 0) return;
    if (colour.a == 255 && _software) {
        // SDL's software fill writes past the cache; copying a tile of the colour is about
        // twice as fast, which matters for the large panels of a frame.
        if (SDL_Texture* tile = SolidTile(colour)) {
            for (int i = 0; i < count; ++i) {
                const SDL_Rect& r = rects[i];
                for (int y = 0; y < r.h; y += kTileSide) {
                    for (int x = 0; x < r.w; x += kTileSide) {
                        // The last column and row take only what is left, so the fill ends exactly
                        // at the edge of the rectangle.
                        int w = std::min(kTileSide, r.w - x), h = std::min(kTileSide, r.h - y);
                        SDL_Rect source{0, 0, w, h}, dest{r.x + x, r.y + y, w, h};
                        SDL_RenderCopy(_renderer, tile, &source, &dest);
                    }
                }
            }
            return;
        }
    }
    SetDrawBlend(colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(_renderer, rects, count);
}

SDL_Texture* NodeRenderer::SolidTile(SDL_Color colour) {
    uint32_t argb = ToArgb(colour);
    if (SdlTexture* found = _tiles.Find(argb)) return found->get();
    SdlTexture texture(SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, kTileSide, kTileSide));
    if (!texture) return nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(kTileSide) * kTileSide, argb);
    SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), kTileSide * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    return _tiles.Insert(argb, std::move(texture), pixels.size() * 4).get();
}

SDL_Texture* NodeRenderer::CornerAtlas(int radius, int outlineWidth, SDL_Color fill,
                                       SDL_Color outline) {
    auto pack = [](SDL_Color c) {
        return (uint64_t{c.r} << 24) | (uint64_t{c.g} << 16) | (uint64_t{c.b} << 8) | c.a;
    };
    // Both colours are part of the key, as they are baked into the pixels: a panel whose colour
    // changes gets another atlas for each shade.
    CornerKey key{radius, outlineWidth, pack(fill) << 32 | pack(outline)};
    if (SdlTexture* found = _corners.Find(key)) return found->get();
    int w = 4 * radius, h = 2 * radius;
    std::vector<uint8_t> alpha = CornerMask::Build(radius, outlineWidth);
    std::vector<uint32_t> pixels(alpha.size());
    // The colours are in the picture, so that it is copied without a tint (which the software
    // renderer does slowly); the fill on the left half, the outline on the right.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const SDL_Color& c = x < 2 * radius ? fill : outline;
            // Adding 127 rounds to the nearest: mask 128 with alpha 200 is 25600, and 25727 / 255
            // gives 100.
            uint32_t a = (uint32_t{alpha[i]} * c.a + 127) / 255;
            pixels[i] = (a << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        }
    }
    SdlTexture texture = CreateArgbTexture(_renderer, _software, w, h, pixels.data(), w * 4);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    size_t bytes = pixels.size() * 4;
    return _corners.Insert(key, std::move(texture), bytes).get();
}
