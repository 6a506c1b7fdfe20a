#pragma once

#include <array>

#include "platform/Behaviour.h"
#include "ui/VerticalScroller.h"

class GameController;
class Node;

// The rules in brief, opened from the pause menu: the goal, a round, the crew faces, the
// threat die, the threats, the ship and the end of the game, in a list that scrolls when it is
// taller than the panel (drag it up and down).
class QuickReference : public Behaviour {
public:
    static constexpr const char* kNodeName = "QuickReference";
    static constexpr const char* kScrollName = "QuickReferenceScroll";
    static constexpr const char* kContentName = "QuickReferenceContent";
    static constexpr const char* kCloseName = "QuickReferenceClose";
    static constexpr const char* kScrollBarName = "QuickReferenceScrollBar";
    // The sections in reading order; each text node is named "QuickReference." + its key.
    static constexpr std::array<const char*, 10> kSections = {
        "tid.quickref.goal",    "tid.quickref.round",    "tid.quickref.faces",
        "tid.quickref.bonus",   "tid.quickref.scanners", "tid.quickref.threatdie",
        "tid.quickref.threats", "tid.quickref.ship",     "tid.quickref.end",
        "tid.quickref.undo"};

    // The template PopupPaths::QuickReference: builds the popup inside `slot`.
    static Behaviour* BuildTemplate(Node& slot);

    void Init(GameController& gameController) { _gameController = &gameController; }
    // The close button: closes the top popup through the game controller.
    void OnClose();

    // How far the list is scrolled down, from 0 (top) to MaxScroll().
    float Scroll() const;
    float MaxScroll() const;
    void SetScroll(float offset);

    // Keeps the scroll bar in step with the list, whose height is known once laid out.
    void Update(float dt) override;

private:
    GameController* _gameController = nullptr;
    Node* _viewport = nullptr;
    Node* _content = nullptr;
    Node* _scrollBar = nullptr;
    float _scrollBarTop = 0;
    VerticalScroller _scroller;
};
