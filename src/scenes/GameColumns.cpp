/*
 * Works out the rectangles of the threat, ship and dice areas and the pause button from the
 * layout's size, then writes them into nodes built elsewhere. Apply runs on Start and on each
 * Update: it measures the window, stops when the size is unchanged, and otherwise calls Arrange,
 * which is pure arithmetic, and Place for each area. SpanShip reads the stored arrangement, so it
 * has to come after Arrange has filled it.
 */
#include "scenes/GameColumns.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/ScreenMetrics.h"
#include "ui/ScreenFill.h"

GameColumns::GameColumns(const Views& views, const Sizes& sizes) : _views(views), _sizes(sizes) {
    if (Node* foot = _views.threatsFoot) {
        _footX = foot->rect.anchoredPosition.x - foot->rect.sizeDelta.x * foot->rect.pivot.x;
    }
}

GameColumns::Arrangement GameColumns::Arrange(Vec2 area, const Sizes& s) {
    Arrangement a;
    const float w = s.columnWidth;
    // With the default sizes two columns need 2 * 540 + 24 = 1104 units and a width 1.2 times the
    // height: 1280 x 960 passes, with the threats at x 88 and the player's side at 652, while 1280
    // x 1100 fails the second test.
    a.twoColumns = area.x >= 2 * w + s.columnGap && area.x >= area.y * kLandscapeAspect;
    float threatsX = (area.x - w) * 0.5f, playerX = threatsX;
    if (a.twoColumns) {
        threatsX = (area.x - (2 * w + s.columnGap)) * 0.5f;
        playerX = threatsX + w + s.columnGap;
    }
    a.dice = {playerX, area.y - s.diceHeight, w, s.diceHeight};
    a.ship = {playerX + s.shipInset, a.dice.y - s.gap - s.shipHeight, w - 2 * s.shipInset,
              s.shipHeight};
    // The threat area keeps at least its top bar, however short the window.
    const float threatsBottom = a.twoColumns ? area.y : a.ship.y - s.gap;
    a.threats = {threatsX, 0, w, std::max(s.topBar + s.gap, threatsBottom)};
    a.pause = {threatsX + w - s.pauseMargin - s.pauseSide, (s.topBar - s.pauseSide) * 0.5f,
               s.pauseSide, s.pauseSide};
    return a;
}

void GameColumns::Place(Node* node, const Rect& r) {
    if (!node) return;
    // Kept top-left anchored, as the scene builds them, so only the numbers change.
    RectTransform placed = RectTransform::TopLeft(r.x, r.y, r.w, r.h);
    placed.pivot = node->rect.pivot;
    // An anchored position is where the pivot lies, so a node with a centred pivot gets the
    // rectangle's centre and keeps its pivot.
    placed.anchoredPosition = {r.x + r.w * placed.pivot.x, r.y + r.h * placed.pivot.y};
    node->rect.anchorMin = node->rect.anchorMax = {0, 0};
    node->rect.anchoredPosition = placed.anchoredPosition;
    node->rect.sizeDelta = {r.w, r.h};
}

void GameColumns::SpanShip(Node& node) const {
    // Its height and vertical place within the dice area stay as built.
    const float x = _arrangement.ship.x - _arrangement.dice.x;
    const float w = _arrangement.ship.w;
    node.rect.anchorMin.x = node.rect.anchorMax.x = 0;
    node.rect.anchoredPosition.x = x + w * node.rect.pivot.x;
    node.rect.sizeDelta.x = w;
}

void GameColumns::Apply() {
    Engine& engine = GetEngine();
    const ScreenMetrics& screen = engine.GetPlatform().screen;
    const Vec2 size = ScreenFill::SizeFor(
        ScreenFill::Mode::Fill, 1.0f, {}, engine.ReferenceSize(),
        {static_cast<float>(screen.widthPixels), static_cast<float>(screen.heightPixels)});
    // Exact comparison is enough, since unchanged inputs yield the same numbers; the initial -1,
    // -1 matches no real size, so the first call lays everything out.
    if (size == _lastSize) return;
    _lastSize = size;
    Node& layout = GetNode();
    layout.rect.anchorMin = layout.rect.anchorMax = layout.rect.pivot = {0.5f, 0.5f};
    layout.rect.anchoredPosition = {0, 0};
    layout.rect.sizeDelta = size;
    _arrangement = Arrange(size, _sizes);
    Place(_views.threats, _arrangement.threats);
    Place(_views.ship, _arrangement.ship);
    Place(_views.dice, _arrangement.dice);
    Place(_views.pause, _arrangement.pause);
    if (Node* foot = _views.threatsFoot) {
        const Rect& threats = _arrangement.threats;
        const float bottom = _arrangement.twoColumns ? threats.y + threats.h : _arrangement.ship.y;
        const Vec2 footSize = foot->rect.sizeDelta;
        // Never over the top bar, however short the window.
        const float top = std::max(bottom - kFootGap - footSize.y, threats.y + _sizes.topBar);
        Place(foot, {threats.x + _footX, top, footSize.x, footSize.y});
    }
    for (Node* node : _views.shipWide) {
        if (node) SpanShip(*node);
    }
    engine.NoteHierarchyChange();
}
