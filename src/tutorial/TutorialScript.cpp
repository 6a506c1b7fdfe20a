/*
 * Turns a constant table of rows into the tutorial's step objects and supplies the dice and
 * enemies that those rows talk about. Steps() walks kScript from top to bottom, and MakeStep()
 * picks the step class for each row; nothing touches the TutorialManager until a step starts. The
 * table, the crew faces, the threat faces and the deck depend on one another: a row that orders a
 * tap on a die counts on the face dealt to it. Check a change to one of these lists against the
 * others.
 */
#include "tutorial/TutorialScript.h"

#include <array>
#include <string_view>

#include "threats/external/EnemyShipBomberData.h"
#include "threats/external/EnemyShipData.h"
#include "threats/internal/EnemyCosmicExistentialismData.h"
#include "threats/internal/EnemyRobotUprisingData.h"
#include "threats/internal/EnemyTimeWarpData.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialMessageView.h"
#include "tutorial/TutorialStepCallback.h"
#include "tutorial/TutorialStepDelay.h"
#include "tutorial/TutorialStepTapAnywhere.h"
#include "tutorial/TutorialStepTapButton.h"
#include "tutorial/TutorialStepWaitUntilVisible.h"

namespace {

using Event = TutorialGates::Event;

// One line of the script: the kind of step and what it shows, targets and holds back.
struct Row {
    // Pause has to stay first. std::array fills rows missing at the end of kScript from {}, and
    // those read as value 0 of this enum, a pause of 0 seconds; a row too many does not compile. A
    // new kind needs a case in MakeStep(), or its steps come out null.
    enum class Kind {
        Pause,
        ShowMiddle,
        ShowBottom,
        Hide,
        TapAnywhere,
        TapButton,
        WaitUntilVisible
    };
    Kind kind;
    float delay = 0.0f;
    // A view of a string literal, which lives as long as the program; a view of a temporary string
    // would dangle. Empty means that the step leaves the message box's text as it is.
    std::string_view text;
    // The name of the node to highlight, to tap or to wait for, depending on the kind; empty
    // highlights nothing.
    std::string_view target;
    // Steps share no hold, so one that spans several rows is repeated: rows 49 and 51 both name
    // RollEnemyDie, and the ShowMiddle between them takes no time.
    Event holds = Event::None;
};

// The two empty braces fill `text` and `target`, so that `holds` lands in the fifth member of Row.
constexpr Row Pause(float seconds, Event holds = Event::None) {
    return {Row::Kind::Pause, seconds, {}, {}, holds};
}
constexpr Row ShowMiddle() {
    return {Row::Kind::ShowMiddle};
}
constexpr Row ShowBottom() {
    return {Row::Kind::ShowBottom};
}
constexpr Row Hide() {
    return {Row::Kind::Hide};
}
constexpr Row Anywhere(std::string_view text, std::string_view target, Event holds = Event::None) {
    return {Row::Kind::TapAnywhere, 0.0f, text, target, holds};
}
// The target must be the exact name of the button: the step finds it by that name and allows no
// other. An empty text suits a tap while the box is hidden, as in row 122 after the Hide in row
// 121.
constexpr Row Press(std::string_view text, std::string_view target, Event holds = Event::None) {
    return {Row::Kind::TapButton, 0.0f, text, target, holds};
}
constexpr Row WaitFor(std::string_view target) {
    return {Row::Kind::WaitUntilVisible, 0.0f, {}, target};
}

// Four scripted rounds: the board and the crew, then Engineering, Tactical and the first
// enemy turn; Scanners, Science and damage; Medical, Science and stasis; Engineering, the
// Commander and the closing words. Each message waits for a tap, each order for its button.
constexpr std::array<Row, TutorialScript::kStepCount> kScript = {{
    /*   1 */ Pause(2.0f),
    /*   2 */ ShowMiddle(),
    /*   3 */ Anywhere("tid.tutorial.intro", ""),
    /*   4 */ Anywhere("tid.tutorial.counter", "ThreatCounter"),
    /*   5 */ Anywhere("tid.tutorial.threats", "EnemyScrollViewContent"),
    /*   6 */ Anywhere("tid.tutorial.threats_external", "TypeThreatExternal"),
    /*   7 */ Anywhere("tid.tutorial.threats_internal", "TypeThreatInternal"),
    /*   8 */ Anywhere("tid.tutorial.missions", "MissionRequirements"),
    /*   9 */ Anywhere("tid.tutorial.crew_dice", "PlayerDice"),
    /*  10 */ Anywhere("tid.tutorial.indicators", "Indicators"),
    /*  11 */ Anywhere("tid.tutorial.goal_01", ""),
    /*  12 */ Press("tid.tutorial.roll_dice_01", "InteractButton"),
    /*  13 */ Hide(),
    /*  14 */ Pause(1.5f),
    /*  15 */ ShowMiddle(),
    /*  16 */ Anywhere("tid.tutorial.scanners_01", "ShipDie01"),
    /*  17 */ Anywhere("tid.tutorial.scanners_02", "ShipDie03"),
    /*  18 */ Press("tid.tutorial.engineering_01", "ShipDie05"),
    /*  19 */ Hide(),
    /*  20 */ Pause(0.6f),
    /*  21 */ ShowBottom(),
    /*  22 */ Press("tid.tutorial.engineering_02", "DieActionSelector02"),
    /*  23 */ Hide(),
    /*  24 */ Pause(0.7f),
    /*  25 */ ShowMiddle(),
    /*  26 */ Anywhere("tid.tutorial.auto_targeting", ""),
    /*  27 */ Anywhere("tid.tutorial.spent_dice", "ShipDie05"),
    /*  28 */ Press("tid.tutorial.tactical_01", "ShipDie02"),
    /*  29 */ Hide(),
    /*  30 */ Pause(0.6f),
    /*  31 */ ShowBottom(),
    /*  32 */ Press("tid.tutorial.tactical_02", "DieActionSelector01"),
    /*  33 */ Hide(),
    /*  34 */ Pause(0.7f),
    /*  35 */ ShowMiddle(),
    /*  36 */ Anywhere("tid.tutorial.tactical_03", "TypeThreatExternal"),
    /*  37 */ Press("tid.tutorial.tactical_04", "ShipDie04"),
    /*  38 */ Hide(),
    /*  39 */ Pause(0.6f),
    /*  40 */ ShowBottom(),
    /*  41 */ Press("tid.tutorial.tactical_05", "DieActionSelector01"),
    /*  42 */ Hide(),
    /*  43 */ Pause(0.7f),
    /*  44 */ ShowMiddle(),
    /*  45 */ Anywhere("tid.tutorial.tactical_06", "TypeThreatExternal"),
    /*  46 */ Anywhere("tid.tutorial.tactical_07", "ShipDie04"),
    /*  47 */ Press("tid.tutorial.finish_round_01", "InteractButton"),
    /*  48 */ Hide(),
    /*  49 */ Pause(1.2f, Event::RollEnemyDie),
    /*  50 */ ShowMiddle(),
    /*  51 */
    Anywhere("tid.tutorial.spawn_threat", "tid.enemy.cosmicexistentialism", Event::RollEnemyDie),
    /*  52 */ Pause(0.5f),
    /*  53 */ Anywhere("tid.tutorial.threat_die", "EnemyDie", Event::HighlightEnemy),
    /*  54 */ Anywhere("tid.tutorial.enemy_activation", "EnemyEffects", Event::ActivateEnemy),
    /*  55 */ Pause(0.5f, Event::FinishEnemyPhase),
    /*  56 */ Anywhere("tid.tutorial.receive_damage_01", "Indicators", Event::FinishEnemyPhase),
    /*  57 */ WaitFor("InteractButton"),
    /*  58 */ Pause(0.4f),
    /*  59 */ Press("tid.tutorial.roll_dice_02", "InteractButton"),
    /*  60 */ Pause(1.2f, Event::SpawnScannerThreats),
    /*  61 */ Anywhere("tid.tutorial.scanners_03", "ShipDiceRowTop", Event::SpawnScannerThreats),
    /*  62 */ Pause(0.8f),
    /*  63 */ Anywhere("tid.tutorial.scanners_04", "ShipDiceRowTop"),
    /*  64 */ Press("tid.tutorial.science_01", "ShipDie04"),
    /*  65 */ Hide(),
    /*  66 */ Pause(0.6f),
    /*  67 */ ShowBottom(),
    /*  68 */ Anywhere("tid.tutorial.science_02", "DieActionSelector01"),
    /*  69 */ Press("tid.tutorial.science_03", "DieActionSelector03"),
    /*  70 */ Hide(),
    /*  71 */ Pause(0.7f),
    /*  72 */ ShowMiddle(),
    /*  73 */ Press("tid.tutorial.finish_round_02", "InteractButton"),
    /*  74 */ Hide(),
    /*  75 */ Pause(6.5f),
    /*  76 */ ShowMiddle(),
    /*  77 */ Anywhere("tid.tutorial.receive_damage_02", "Indicators"),
    /*  78 */ Anywhere("tid.tutorial.infirmary", "ShipDie01"),
    /*  79 */ WaitFor("InteractButton"),
    /*  80 */ Pause(0.4f),
    /*  81 */ Press("tid.tutorial.roll_dice_03", "InteractButton"),
    /*  82 */ Hide(),
    /*  83 */ Pause(1.5f),
    /*  84 */ ShowMiddle(),
    /*  85 */ Press("tid.tutorial.medical_01", "ShipDie03"),
    /*  86 */ Hide(),
    /*  87 */ Pause(0.6f),
    /*  88 */ ShowBottom(),
    /*  89 */ Press("tid.tutorial.medical_02", "DieActionSelector01"),
    /*  90 */ Hide(),
    /*  91 */ Pause(0.7f),
    /*  92 */ ShowMiddle(),
    /*  93 */ Press("tid.tutorial.medical_03", "ShipDie06"),
    /*  94 */ Hide(),
    /*  95 */ Pause(0.6f),
    /*  96 */ ShowBottom(),
    /*  97 */ Press("tid.tutorial.medical_04", "DieActionSelector02"),
    /*  98 */ Hide(),
    /*  99 */ Pause(0.7f),
    /* 100 */ ShowMiddle(),
    /* 101 */ Anywhere("tid.tutorial.medical_05", ""),
    /* 102 */ Press("tid.tutorial.science_04", "ShipDie02"),
    /* 103 */ Hide(),
    /* 104 */ Pause(0.6f),
    /* 105 */ ShowBottom(),
    /* 106 */ Press("tid.tutorial.science_05", "DieActionSelector01"),
    /* 107 */ Hide(),
    /* 108 */ Pause(0.7f),
    /* 109 */ ShowMiddle(),
    /* 110 */ Anywhere("tid.tutorial.science_06", "Indicators"),
    /* 111 */ Press("tid.tutorial.science_07", "ShipDie04"),
    /* 112 */ Hide(),
    /* 113 */ Pause(0.6f),
    /* 114 */ ShowBottom(),
    /* 115 */ Press("tid.tutorial.science_08", "DieActionSelector02"),
    /* 116 */ Hide(),
    /* 117 */ Pause(0.7f),
    /* 118 */ ShowMiddle(),
    /* 119 */ Press("tid.tutorial.science_09", "tid.enemy.flagship", Event::StartEnemyPhase),
    /* 120 */ Anywhere("tid.tutorial.finish_round_03", "", Event::StartEnemyPhase),
    /* 121 */ Hide(),
    /* 122 */ Press("", "InteractButton", Event::StartEnemyPhase),
    /* 123 */ Pause(3.0f, Event::ActivateEnemy),
    /* 124 */ ShowMiddle(),
    /* 125 */ Anywhere("tid.tutorial.stasis", "tid.enemy.flagship", Event::ActivateEnemy),
    /* 126 */ Hide(),
    /* 127 */ Pause(2.6f),
    /* 128 */ WaitFor("InteractButton"),
    /* 129 */ Pause(0.4f),
    /* 130 */ Press("", "InteractButton"),
    /* 131 */ Pause(1.4f),
    /* 132 */ ShowMiddle(),
    /* 133 */ Press("tid.tutorial.engineering_03", "ShipDie01"),
    /* 134 */ Hide(),
    /* 135 */ Pause(0.6f),
    /* 136 */ ShowBottom(),
    /* 137 */ Press("tid.tutorial.engineering_04", "DieActionSelector01"),
    /* 138 */ Hide(),
    /* 139 */ Pause(0.7f),
    /* 140 */ ShowMiddle(),
    /* 141 */ Press("tid.tutorial.engineering_05", "ShipDie05"),
    /* 142 */ Hide(),
    /* 143 */ Pause(0.6f),
    /* 144 */ Press("", "DieActionSelector01"),
    /* 145 */ Pause(0.7f),
    /* 146 */ ShowMiddle(),
    /* 147 */ Anywhere("tid.tutorial.engineering_06", "Indicators"),
    /* 148 */ Press("tid.tutorial.commander_01", "ShipDie03"),
    /* 149 */ Hide(),
    /* 150 */ Pause(0.6f),
    /* 151 */ ShowBottom(),
    /* 152 */ Press("tid.tutorial.commander_02", "DieActionSelector01"),
    /* 153 */ Hide(),
    /* 154 */ Pause(0.7f),
    /* 155 */ ShowMiddle(),
    /* 156 */ Press("tid.tutorial.commander_03", "ShipDie06"),
    /* 157 */ Hide(),
    /* 158 */ Pause(0.6f),
    /* 159 */ ShowBottom(),
    /* 160 */ Press("tid.tutorial.commander_04", "Tactical"),
    /* 161 */ Hide(),
    /* 162 */ Pause(0.7f),
    /* 163 */ ShowMiddle(),
    /* 164 */ Anywhere("tid.tutorial.wrapping_up", ""),
    /* 165 */ Anywhere("tid.tutorial.undo", "PauseButton"),
    /* 166 */ Anywhere("tid.tutorial.goal_02", "tid.enemy.timewarp"),
    /* 167 */ Anywhere("tid.tutorial.goodbye", "ThreatCounter"),
    /* 168 */ Hide(),
}};

// Builds the step for one row and hands it to the caller. An order to a die is spread over several
// rows: 18 takes the tap on ShipDie05, 19 hides the box, 20 waits 0.6 seconds, 21 brings up the
// bottom box and 22 takes the tap on DieActionSelector02.
std::unique_ptr<TutorialStep> MakeStep(const Row& row) {
    std::string text(row.text);
    std::string target(row.target);
    switch (row.kind) {
        case Row::Kind::Pause:
            return std::make_unique<TutorialStepDelay>(row.delay, row.holds);
        case Row::Kind::ShowMiddle:
            // Captures nothing: the manager arrives as an argument when the step starts, so
            // Steps() needs none.
            return std::make_unique<TutorialStepCallback>([](TutorialManager& manager) {
                // Without a view the action does nothing, but the step still completes and the
                // script goes on.
                if (TutorialMessageView* view = manager.MessageViewMiddle())
                    manager.ShowMessageView(*view);
            });
        case Row::Kind::ShowBottom:
            return std::make_unique<TutorialStepCallback>([](TutorialManager& manager) {
                if (TutorialMessageView* view = manager.MessageViewBottom())
                    manager.ShowMessageView(*view);
            });
        case Row::Kind::Hide:
            return std::make_unique<TutorialStepCallback>(
                [](TutorialManager& manager) { manager.HideMessageView(); });
        case Row::Kind::TapAnywhere:
            return std::make_unique<TutorialStepTapAnywhere>(text, target, row.holds);
        case Row::Kind::TapButton:
            return std::make_unique<TutorialStepTapButton>(text, target, row.holds);
        case Row::Kind::WaitUntilVisible:
            return std::make_unique<TutorialStepWaitUntilVisible>(target);
    }
    return nullptr;
}

}  // namespace

// Each call builds a new set of steps, since a step runs once: its _completed flag is never
// cleared.
std::vector<std::unique_ptr<TutorialStep>> TutorialScript::Steps() {
    std::vector<std::unique_ptr<TutorialStep>> steps;
    steps.reserve(kScript.size());
    for (const Row& row : kScript) steps.push_back(MakeStep(row));
    return steps;
}

// The faces form one list without marks between rounds, 6 + 4 + 4 + 6 = 20 in all, so adding or
// removing one shifts the faces of every die rolled after it. The script would then name dice that
// show the wrong face.
std::vector<CrewDieFace> TutorialScript::ShipFaces() {
    using F = CrewDieFace;
    // Round 1 gives ShipDie05 Engineering, as row 18 needs. In round 2 ShipDie01 and ShipDie03
    // stay locked, so the four faces go to 02, 04, 05 and 06, and Science lands on ShipDie04 for
    // row 64. In round 3 they go to 02, 03, 04 and 06, which puts Medical on 03 and 06 for rows 85
    // and 93, and Science on 02 and 04 for rows 102 and 111.
    return {
        // Round 1: ShipDie01 to ShipDie06.
        F::Scanner,
        F::Tactical,
        F::Scanner,
        F::Tactical,
        F::Engineering,
        F::Engineering,
        // Round 2: the four dice not locked as Scanners.
        F::Scanner,
        F::Science,
        F::Scanner,
        F::Engineering,
        // Round 3: one die in the infirmary, one Scanner still locked.
        F::Science,
        F::Medical,
        F::Science,
        F::Medical,
        // Round 4: the whole crew.
        F::Engineering,
        F::Scanner,
        F::Commander,
        F::Tactical,
        F::Engineering,
        F::Medical,
    };
}

// Three values for the three rounds that the script plays to their end, with InteractButton in
// rows 47, 73 and 122; it stops during the fourth, before a further enemy turn.
std::vector<int32_t> TutorialScript::ThreatFaces() {
    return {6, 4, 5};
}

// Order matters to the script: the third card is the first one not on the board at the start, and
// row 51 presents it as the new threat. The rows find an enemy by its text id, so the id given
// here has to match theirs, as tid.enemy.flagship does in rows 119 and 125.
std::vector<std::unique_ptr<EnemyData>> TutorialScript::Deck() {
    // Filled by push_back because a unique_ptr cannot be copied out of an initializer list.
    std::vector<std::unique_ptr<EnemyData>> deck;
    deck.push_back(
        std::make_unique<EnemyShipData>("tid.enemy.flagship", 4, 3, std::vector<int32_t>{4, 5, 6}));
    deck.push_back(std::make_unique<EnemyRobotUprisingData>());
    deck.push_back(std::make_unique<EnemyCosmicExistentialismData>());
    deck.push_back(std::make_unique<EnemyShipBomberData>(2, 1, std::vector<int32_t>{3, 4}));
    deck.push_back(std::make_unique<EnemyTimeWarpData>());
    deck.push_back(
        std::make_unique<EnemyShipData>("tid.enemy.corsair", 2, 2, std::vector<int32_t>{1, 2, 3}));
    return deck;
}
