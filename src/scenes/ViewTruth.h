#pragma once

#include <string>
#include <vector>

class Engine;

// Holds what the game scene shows (ShownDump) against the game's state: every hull and
// shield point lit and no other, the rows' labels, the offline label exactly while the
// shields are offline, each section counter's "xN", each die's one face picture and its
// state's marker, and each card's title, hit points, threat-die faces and stasis marker.
// Meant for settled moments, when no view of the ship, the dice or the cards is animating
// (IsSettled); mid-animation the two differ by design.
class ViewTruth {
public:
    // One line per difference, empty when the screen tells the truth.
    static std::vector<std::string> Mismatches(Engine& engine);
    // Whether the ship panel, the dice row and the threat column have nothing animating and
    // no step routine is running.
    static bool IsSettled(Engine& engine);
};
