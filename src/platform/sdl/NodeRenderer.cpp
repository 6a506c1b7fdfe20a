#include "platform/sdl/NodeRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Node.h"
#include "platform/sdl/FontLibrary.h"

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

void SetTextureColour(SDL_Texture* texture, const Color& c) {
    SDL_SetTextureColorMod(texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(texture, ToByte(c.a));
}

}  // namespace

NodeRenderer::NodeRenderer(SDL_Renderer* renderer, const IResources& resources, FontLibrary& fonts,
                           Log& log)
    : _renderer(renderer), _pictures(renderer, resources, log), _texts(renderer, fonts) {
    SDL_RendererInfo info{};
    _software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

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
    _canvas = canvas;
    _stats = {};
    _clipSet = false;
    SDL_RenderSetClipRect(_renderer, nullptr);
    Color background = kBackground;
    if (root.graphic && root.graphic->kind == Graphic::Kind::Solid) {
        background = Multiply(root.graphic->color, root.groupTint);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    _drawBlend = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawColor(_renderer, ToByte(background.r), ToByte(background.g),
                           ToByte(background.b), 255);
    // Clearing costs a full-screen fill, which an opaque backdrop makes useless.
    if (!BackdropCoversOutput(root)) SDL_RenderClear(_renderer);
    // A plain opaque root panel is what the clear just drew.
    const Graphic* rootGraphic = root.graphic ? &*root.graphic : nullptr;
    _skipPanelOf = rootGraphic && rootGraphic->kind == Graphic::Kind::Solid &&
                           rootGraphic->color.a >= 1.0f && rootGraphic->cornerRadius <= 0 &&
                           rootGraphic->outlineWidth <= 0 && root.opacity >= 1.0f
                       ? &root
                       : nullptr;

    Rect viewport = canvas.Viewport();
    State state;
    state.clip = Enclosing({viewport.x, viewport.y, viewport.w, viewport.h});
    DrawNode(root, state);
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipSet = false;
}

void NodeRenderer::DrawNode(const Node& node, State state) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    state.opacity *= node.opacity;
    if (state.opacity <= 1e-3f) return;
    state.tint = Multiply(state.tint, node.groupTint);
    ++_stats.nodes;

    Rect world = node.WorldRect();
    Rect pixels = _canvas.ToPixels(world);
    SDL_FRect rect{pixels.x, pixels.y, pixels.w, pixels.h};
    if (node.graphic && rect.w > 0 && rect.h > 0 && Overlaps(rect, state.clip)) {
        const Graphic& g = *node.graphic;
        Color colour = Multiply(g.color, state.tint);
        colour.a *= state.opacity;
        Vec2 worldScale = node.WorldScale();
        ApplyClip(state.clip);
        switch (g.kind) {
            case Graphic::Kind::Solid: {
                Color outline = Multiply(g.outline, state.tint);
                outline.a *= state.opacity;
                float unit =
                    _canvas.Scale() * std::min(std::fabs(worldScale.x), std::fabs(worldScale.y));
                DrawPanel(node, rect, unit, colour, outline);
                break;
            }
            case Graphic::Kind::Image:
                DrawPicture(node, rect, worldScale, colour);
                break;
            case Graphic::Kind::Text:
                DrawText(node, rect, worldScale, colour);
                break;
        }
    }
    if (node.Children().empty()) return;
    if (node.clipChildren) {
        SDL_Rect own = Enclosing(rect);
        SDL_Rect narrowed{};
        if (!SDL_IntersectRect(&state.clip, &own, &narrowed)) return;
        state.clip = narrowed;
    }
    for (const auto& child : node.Children()) DrawNode(*child, state);
}

void NodeRenderer::DrawPanel(const Node& node, const SDL_FRect& rect, float unitScale, Color fill,
                             Color outline) {
    const Graphic& g = *node.graphic;
    PanelGeometry::Shape shape =
        PanelGeometry::Snap(rect, g.cornerRadius * unitScale, g.outlineWidth * unitScale);
    bool hasOutline = shape.outlineWidth > 0 && outline.a > 0;
    if ((fill.a <= 0 && !hasOutline) || shape.rect.w <= 0 || shape.rect.h <= 0) return;
    if (&node == _skipPanelOf) return;
    ++_stats.panels;
    if (shape.radius == 0 && !hasOutline) {
        FillRects(&shape.rect, 1, ToSdl(fill));
        return;
    }
    if (!hasOutline) shape.outlineWidth = 0;
    _geometry.Clear();
    _geometry.Add(shape, ToSdl(fill), ToSdl(outline));
    FillRects(_geometry.fillRects.data(), static_cast<int>(_geometry.fillRects.size()),
              ToSdl(fill));
    FillRects(_geometry.outlineRects.data(), static_cast<int>(_geometry.outlineRects.size()),
              ToSdl(outline));
    if (!_geometry.corners.empty()) {
        SDL_Texture* atlas =
            CornerAtlas(shape.radius, shape.outlineWidth, ToSdl(fill), ToSdl(outline));
        if (!atlas) return;
        for (const PanelGeometry::Corner& corner : _geometry.corners) {
            SDL_RenderCopy(_renderer, atlas, &corner.source, &corner.dest);
        }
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
                        int w = std::min(kTileSide, r.w - x), h = std::min(kTileSide, r.h - y);
                        SDL_Rect source{0, 0, w, h}, dest{r.x + x, r.y + y, w, h};
                        SDL_RenderCopy(_renderer, tile, &source, &dest);
                    }
                }
            }
            return;
        }
    }
    // Opaque parts are written rather than blended: the software renderer fills them several
    // times faster.
    SetDrawBlend(colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(_renderer, rects, count);
}

SDL_Texture* NodeRenderer::SolidTile(SDL_Color colour) {
    uint32_t argb = (uint32_t{colour.a} << 24) | (uint32_t{colour.r} << 16) |
                    (uint32_t{colour.g} << 8) | colour.b;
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
            uint32_t a = (uint32_t{alpha[i]} * c.a + 127) / 255;
            pixels[i] = (a << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        }
    }
    SdlTexture texture(
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    size_t bytes = pixels.size() * 4;
    return _corners.Insert(key, std::move(texture), bytes).get();
}

const PictureCache::Picture* NodeRenderer::PlacePicture(const Node& node, const SDL_FRect& rect,
                                                        Vec2 worldScale, SDL_FRect& dest) {
    const Graphic& g = *node.graphic;
    float rx = RasterScale(worldScale.x), ry = RasterScale(worldScale.y);
    if (rx <= 0 || ry <= 0 || g.image.empty()) return nullptr;
    Vec2 size = node.Size();
    int width = static_cast<int>(std::lround(size.x * _canvas.Scale() * rx));
    int height = static_cast<int>(std::lround(size.y * _canvas.Scale() * ry));
    const PictureCache::Picture* picture = _pictures.Get(g.image, width, height);
    if (!picture) return nullptr;
    // The picture keeps its proportions, centred in the node.
    float fit = std::min(rect.w / static_cast<float>(picture->width),
                         rect.h / static_cast<float>(picture->height));
    dest = {0, 0, picture->width * fit, picture->height * fit};
    dest.x = rect.x + (rect.w - dest.w) * 0.5f;
    dest.y = rect.y + (rect.h - dest.h) * 0.5f;
    if (std::fabs(fit - 1.0f) < 0.01f) {
        dest = {std::round(dest.x), std::round(dest.y), static_cast<float>(picture->width),
                static_cast<float>(picture->height)};
    }
    return picture;
}

void NodeRenderer::DrawPicture(const Node& node, const SDL_FRect& rect, Vec2 worldScale,
                               Color colour) {
    if (colour.a <= 0) return;
    SDL_FRect dest{};
    const PictureCache::Picture* picture = PlacePicture(node, rect, worldScale, dest);
    if (!picture) return;
    ++_stats.pictures;
    SDL_Texture* texture = picture->texture.get();
    // An opaque picture drawn at full opacity is copied, not blended (much faster in software).
    SDL_BlendMode wanted =
        picture->opaque && ToByte(colour.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_BlendMode current = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &current);
    if (current != wanted) SDL_SetTextureBlendMode(texture, wanted);
    int flip = SDL_FLIP_NONE;
    if (worldScale.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (worldScale.y < 0) flip |= SDL_FLIP_VERTICAL;
    SetTextureColour(texture, colour);
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(_renderer, texture, nullptr, &dest);
    } else {
        SDL_RenderCopyExF(_renderer, texture, nullptr, &dest, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

bool NodeRenderer::BackdropCoversOutput(const Node& root) {
    Rect viewport = _canvas.Viewport();
    if (viewport.x > 0 || viewport.y > 0 || viewport.w < _canvas.OutputWidth() ||
        viewport.h < _canvas.OutputHeight() || root.opacity < 1.0f || root.groupTint.a < 1.0f) {
        return false;
    }
    // The first child that draws anything: an opaque picture over the whole output hides
    // everything drawn before it.
    for (const auto& child : root.Children()) {
        const Node& n = *child;
        if (!n.ActiveSelf() || n.IsDestroyed()) continue;
        if (!n.graphic) {
            if (n.Children().empty()) continue;
            return false;
        }
        const Graphic& g = *n.graphic;
        if (g.kind != Graphic::Kind::Image || n.opacity < 1.0f ||
            Multiply(g.color, n.groupTint).a < 1.0f) {
            return false;
        }
        Rect pixels = _canvas.ToPixels(n.WorldRect());
        SDL_FRect dest{};
        const PictureCache::Picture* picture =
            PlacePicture(n, {pixels.x, pixels.y, pixels.w, pixels.h}, n.WorldScale(), dest);
        return picture && picture->opaque && dest.x <= 0 && dest.y <= 0 &&
               dest.x + dest.w >= _canvas.OutputWidth() &&
               dest.y + dest.h >= _canvas.OutputHeight();
    }
    return false;
}

void NodeRenderer::DrawText(const Node& node, const SDL_FRect& rect, Vec2 worldScale,
                            Color colour) {
    const Graphic& g = *node.graphic;
    if (colour.a <= 0 || g.text.empty()) return;
    float sx = std::fabs(worldScale.x), sy = std::fabs(worldScale.y);
    float raster = RasterScale(sy);
    if (raster <= 0 || sx < 1e-4f) return;
    Vec2 size = node.Size();
    float unit = _canvas.Scale() * raster;
    TextBox box;
    box.width = static_cast<int>(std::floor(size.x * unit + 0.01f));
    box.height = static_cast<int>(std::floor(size.y * unit + 0.01f));
    box.pixelSize = static_cast<int>(std::lround(g.fontSize * unit));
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
        source = {static_cast<int>((x0 - dest.x) / dx), static_cast<int>((y0 - dest.y) / dy),
                  static_cast<int>((x1 - x0) / dx), static_cast<int>((y1 - y0) / dy)};
        dest = {x0, y0, x1 - x0, y1 - y0};
    }
    SDL_SetTextureAlphaMod(block->texture.get(), rgb.a);
    SDL_RenderCopyF(_renderer, block->texture.get(), &source, &dest);
}
