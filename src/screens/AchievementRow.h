#pragma once

#include <string>

#include "persistence/AchievementConfig.h"
#include "persistence/AchievementStatus.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "ui/Palette.h"

class Node;

// One line of the achievements menu: the achievement's picture, title and description, a tick
// that fills with the progress, and "count/target" while an achievement with a target above 1
// is incomplete.
class AchievementRow : public Behaviour {
public:
    static constexpr const char* kNodeName = "AchievementRow";  // followed by the name
    static constexpr float kHeight = 96;
    static constexpr float kTickSize = 40;
    static constexpr Color kColorAchieved = Palette::kGold;
    static constexpr Color kColorNotAchieved = Palette::kTextDisabled;
    static constexpr Color kColorProgressText = Palette::kTextSecondary;
    static constexpr Color kColorComplete{1, 1, 1, 1};

    // The template: an empty row as the last child of `parent`, `width` wide.
    static AchievementRow& Create(Node& parent, float width);

    void SetData(const AchievementConfig& config, const AchievementStatus& status);

    Node* Title() const { return _title; }
    Node* Description() const { return _description; }
    Node* TickMask() const { return _tickMask; }
    Node* Tick() const { return _tick; }
    Node* Image() const { return _image; }
    Node* ProgressText() const { return _progressText; }

private:
    Node* _title = nullptr;
    Node* _description = nullptr;
    Node* _tickMask = nullptr;
    Node* _tick = nullptr;
    Node* _image = nullptr;
    Node* _progressText = nullptr;
};
