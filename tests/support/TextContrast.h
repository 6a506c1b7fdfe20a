#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

class Node;

// The legibility check of shown text: every text must stand out from what it is drawn on by
// the contrast ratio of the web content guidelines (relative luminance), 4.5:1 for normal
// text and 3:1 for large text, and be at least the style guide's smallest size.
class TextContrast {
public:
    static constexpr double kNormal = 4.5;
    static constexpr double kLarge = 3.0;
    // Large text: 24 units, or 18.66 units in bold (18 pt and 14 pt bold at 96 dots per inch).
    static constexpr float kLargeSize = 24.0f;
    static constexpr float kLargeBoldSize = 18.66f;
    // The style guide's "small" type, the smallest it has.
    static constexpr float kSmallestSize = 17.0f;

    static double Luminance(Color c);
    static double Ratio(Color a, Color b);
    // `top` drawn with its alpha over the opaque `bottom`.
    static Color Over(Color top, Color bottom);
    static double Required(float fontSize, bool bold);

    // What each shown, non-empty text of the tree under `root` is drawn on: the scene's
    // background with every panel of its ancestors laid over it in order. One line for each
    // text that falls short ("Name: 1.72 < 4.5, #E8EEF5 on #4FC3F7"), or that is smaller than
    // the smallest size.
    static std::vector<std::string> Problems(const Node& root, Color sceneBackground);
};
