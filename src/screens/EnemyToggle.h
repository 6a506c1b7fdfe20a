#pragma once

#include <string>

#include "platform/Behaviour.h"

class CustomGameConfig;
class Node;
class UIToggle;

// One threat's row of the custom game's exclusion list: the threat's translated name and a
// switch that is on while the threat is left out of the deck. A tap on the row flips it in the
// record it edits and writes the record at once.
class EnemyToggle : public Behaviour {
public:
    static constexpr const char* kNamePrefix = "EnemyToggle_";
    static constexpr float kRowHeight = 52;

    // The row's name for a threat name key: "tid.enemy.drone" gives "EnemyToggle_drone".
    static std::string NameFor(const std::string& enemyTid);
    // A row for `enemyTid` inside `parent`, `width` wide; it edits nothing until Init.
    static EnemyToggle& Create(Node& parent, const std::string& enemyTid, float width);

    // Edits `config` (which must outlive this row's use) for the threat `enemyTid`: shows its
    // name and whether the record leaves it out.
    void Init(CustomGameConfig& config, const std::string& enemyTid);
    // Includes the threat again when it was left out (every occurrence of its key goes),
    // otherwise leaves it out (its key goes at the end); then writes the record.
    void Toggle();

    bool IsExcluded() const { return _excluded; }
    const std::string& EnemyTid() const { return _enemyTid; }

private:
    Node* _label = nullptr;
    UIToggle* _toggle = nullptr;
    CustomGameConfig* _config = nullptr;
    std::string _enemyTid;
    bool _excluded = false;
};
