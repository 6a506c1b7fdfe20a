#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// Lays the game's three areas out over the whole window and keeps them there as it is
// resized. A portrait or square screen shows one column: the threat area (top bar and cards)
// from the top edge down, the ship panel and the crew dice at the bottom edge, so a tall
// window gives the cards the extra room and the top bar stays at the top. A landscape window
// wide enough for two columns puts the threats on the left, full height, and the ship and the
// dice on the right, their bottom edges lined up. The column is always the scene's reference
// width; the background fills what the columns leave (ScreenFill).
class GameColumns : public Behaviour {
public:
    // The sizes the scene was built with, in layout units.
    struct Sizes {
        float columnWidth = 540;  // the width every area was built for
        float topBar = 64;
        float shipHeight = 164;
        float shipInset = 16;  // the ship panel's margin inside its column
        float diceHeight = 212;
        float gap = 8;         // between the areas of a column
        float columnGap = 24;  // between two columns
        float pauseSide = 52;  // the pause button, at the right end of the top bar
        float pauseMargin = 16;
    };
    // The nodes it moves, children of the node it is attached to.
    struct Views {
        Node* threats = nullptr;
        Node* ship = nullptr;
        Node* dice = nullptr;
        Node* pause = nullptr;
        // Children of the dice area that span the ship's part of the column, whatever the
        // dice area's own width: the places of the selection prompts, which belong with the
        // ship panel and must not reach into the gap beside it.
        std::vector<Node*> shipWide;
        // Kept at the foot of the threat column, just above the ship panel in one column (the
        // enemy turn's line), at its place across the column as built.
        Node* threatsFoot = nullptr;
    };
    // Where everything goes in an area of `area` layout units (origin at its top left).
    struct Arrangement {
        bool twoColumns = false;
        Rect threats;
        Rect ship;
        Rect dice;
        Rect pause;
    };
    // Two columns need a landscape area at least this much wider than tall.
    static constexpr float kLandscapeAspect = 1.2f;

    // The space between the foot of the threat column and what lies under it.
    static constexpr float kFootGap = 10;

    GameColumns(const Views& views, const Sizes& sizes);

    static Arrangement Arrange(Vec2 area, const Sizes& sizes);

    void Start() override { Apply(); }
    void Update(float) override { Apply(); }

    bool TwoColumns() const { return _arrangement.twoColumns; }

private:
    void Apply();
    static void Place(Node* node, const Rect& rect);
    // Gives `node` (a child of the dice area) the ship panel's horizontal extent.
    void SpanShip(Node& node) const;

    Views _views;
    Sizes _sizes;
    float _footX = 0;  // the foot's left edge within the column, as built
    Arrangement _arrangement;
    Vec2 _lastSize{-1, -1};
};
