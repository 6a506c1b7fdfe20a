#pragma once

#include <string>

#include "platform/Behaviour.h"

class Node;

// One in-game banner of a completed achievement: its picture and a line of text, slid in from
// above the screen by the achievement shower. The node is its rectangle and carries its runner.
class AchievementNotification : public Behaviour {
public:
    static constexpr const char* kNodeName = "AchievementNotification";
    static constexpr const char* kDescriptionName = "AchievementNotificationDescription";
    static constexpr const char* kImageName = "AchievementNotificationImage";
    static constexpr float kWidth = 500;
    static constexpr float kHeight = 96;
    // Its resting place: this far below the top of the shower.
    static constexpr float kTopMargin = 16;

    // The template: a notification at its resting place as the last child of `parent`.
    static AchievementNotification& Create(Node& parent);

    // The text (already translated, with markup) and the picture resource.
    void SetContent(const std::string& text, const std::string& image);

    Node* Description = nullptr;
    Node* Image = nullptr;
};
