#pragma once

#include <cstdint>

class Node;

// A fingerprint of everything that a node tree shows: the rectangles, opacities, tints,
// clipping and graphics of the nodes that are drawn. Two frames with the same fingerprint
// look the same, so the window loop can skip drawing a frame that changes nothing.
class FrameSignature {
public:
    static uint64_t Of(const Node& root);
};
