#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class GameController;
class Node;

// The line under the threat column that tells what the threats did: each hit on the ship,
// each crew die sent to the infirmary or distracted, the shields knocked offline, each threat
// drawn (by the deck or by three scanners). It is read after the fact and is emptied when the
// player rolls again. Threat effects are watched through scopes: what changed on the ship and
// the crew between the start and the end of one threat's effect is told in its name.
//     EnemyTurnLog::Scope scope(log, "tid.enemy.flagship");
//     ActivateImpl(gameController);  // the hit is logged when the scope ends
class EnemyTurnLog : public Behaviour {
public:
    // `text` is the label that shows the entries; the log's own node, their backing, is shown
    // only while there is something to read.
    explicit EnemyTurnLog(Node* text) : _text(text) {}

    // What is watched of the ship and the crew.
    struct Snapshot {
        int32_t hull = 0;
        int32_t shield = 0;
        bool shieldsOnline = true;
        int32_t infirmary = 0;
        int32_t distracted = 0;
    };

    // One threat's effect, told under `sourceKey` (a threat's name key, or another "tid." key
    // such as the sudden death's). Scopes may nest: the outermost one tells.
    class Scope {
    public:
        Scope(EnemyTurnLog* log, std::string sourceKey);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EnemyTurnLog* _log;
    };

    void SetGameController(GameController* controller) { _gameController = controller; }
    // A threat came onto the board from the deck; `byScanners` when three scanners drew it.
    void OnThreatDrawn(const std::string& nameKey, bool byScanners);
    // A new roll of the crew: the log starts again.
    void Clear();

    // The entries, oldest first, translated: one for each threat drawn, and one for each
    // threat's effect, telling all it did ("Bomber: 1 damage, crew to the infirmary (1)").
    std::vector<std::string> Entries() const;

private:
    Snapshot Take() const;
    void Begin(std::string sourceKey);
    void End();
    struct Entry {
        std::string source;              // translated; empty for a threat drawn
        std::vector<std::string> parts;  // what it did, translated
    };
    void Add(Entry entry);
    std::string Format(const std::string& tid, int32_t count) const;
    void Show();
    std::string Translate(const std::string& tid) const;

    Node* _text = nullptr;
    GameController* _gameController = nullptr;
    std::vector<Entry> _entries;
    int32_t _depth = 0;
    std::string _source;
    Snapshot _before;
};
