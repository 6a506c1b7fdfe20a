/*
 * Walks a node tree from the root down, handing each child the opaque colour it is drawn on. A
 * solid graphic is blended into that colour for its descendants; a text is blended over it and the
 * resulting ratio compared with the one its size and weight require. Problems owns the list, and
 * Walk appends to it in tree order.
 */
#include "support/TextContrast.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/Node.h"

namespace {
double Channel(float c) {
    // Undoes the sRGB gamma: a straight line near black, a power curve above it. A channel of 0.5
    // becomes about 0.214.
    double v = c;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::string Hex(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

void Walk(const Node& node, Color below, std::vector<std::string>& problems) {
    // Returning here leaves out the whole subtree, not just this node.
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    Color here = below;
    if (node.graphic && node.graphic->kind == Graphic::Kind::Solid && node.graphic->color.a > 0) {
        here = TextContrast::Over(node.graphic->color, below);
    }
    if (node.graphic && node.graphic->kind == Graphic::Kind::Text && !node.graphic->text.empty() &&
        node.graphic->color.a > 0) {
        const Graphic& g = *node.graphic;
        Color text = TextContrast::Over(g.color, below);
        double ratio = TextContrast::Ratio(text, below);
        double required = TextContrast::Required(g.fontSize, g.bold);
        // The tolerance keeps a ratio that sits on the limit from being reported through rounding.
        if (ratio + 1e-6 < required) {
            problems.push_back(fmt::format("{}: {:.2f} < {}, {} on {} (\"{}\")", node.Name(), ratio,
                                           required, Hex(text), Hex(below), g.text.substr(0, 30)));
        }
        if (g.fontSize + 1e-3f < TextContrast::kSmallestSize) {
            problems.push_back(fmt::format("{}: size {} < {} (\"{}\")", node.Name(), g.fontSize,
                                           TextContrast::kSmallestSize, g.text.substr(0, 30)));
        }
    }
    for (const auto& child : node.Children()) Walk(*child, here, problems);
}
}  // namespace

double TextContrast::Luminance(Color c) {
    return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}

double TextContrast::Ratio(Color a, Color b) {
    double la = Luminance(a), lb = Luminance(b);
    // Taking the larger and the smaller makes the argument order irrelevant. The 0.05 keeps the
    // divisor above zero: white on black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color TextContrast::Over(Color top, Color bottom) {
    float a = top.a;
    return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a),
            top.b * a + bottom.b * (1 - a), 1.0f};
}

double TextContrast::Required(float fontSize, bool bold) {
    // At 20 units, bold text counts as large and regular text does not.
    bool large = fontSize >= kLargeSize || (bold && fontSize >= kLargeBoldSize);
    return large ? kLarge : kNormal;
}

std::vector<std::string> TextContrast::Problems(const Node& root, Color sceneBackground) {
    std::vector<std::string> problems;
    Walk(root, sceneBackground, problems);
    return problems;
}
