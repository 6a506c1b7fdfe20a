#pragma once

#include <functional>
#include <string>
#include <vector>

#include "persistence/CustomGameConfig.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "ui/VerticalScroller.h"

class EnemyToggle;
class Node;
class NumberPicker;
class PopupController;
class UIToggle;

// The custom-game panel of the menu scene: the deck's size, the threats at the start, the
// Don't Panic cards, sudden death and the threats left out. Every time it is shown it reads the
// stored parameters afresh; every change writes them at once (there is no confirm or cancel),
// so the game started from it reads what the panel shows.
class CustomGameConfigurer : public Behaviour {
public:
    static constexpr const char* kNodeName = "PanelCustomGame";
    static constexpr const char* kTitleName = "CustomGameTitle";
    static constexpr const char* kScrollName = "CustomGameScrollView";
    static constexpr const char* kContentName = "CustomGameScrollViewContent";
    // The pickers; their buttons are the picker's name followed by NumberPicker::kMinusSuffix
    // or kPlusSuffix.
    static constexpr const char* kPickerTotalThreatsName = "CustomGameTotalThreats";
    static constexpr const char* kPickerInitialThreatsName = "CustomGameInitialThreats";
    static constexpr const char* kPickerDontPanicsName = "CustomGameDontPanics";
    // The sudden-death row (tapping it flips the rule; its picture is the name + "Image").
    static constexpr const char* kToggleSuddenDeathName = "CustomGameToggleSuddenDeath";
    static constexpr const char* kButtonSuddenDeathHelpName = "CustomGameButtonSuddenDeathHelp";
    // The exclusions, minimised to one line of names or shown in full with one row a threat
    // (rows named by EnemyToggle::NameFor).
    static constexpr const char* kExcludedMinimisedName = "CustomGameExcludedMinimised";
    static constexpr const char* kExcludedShortListName = "CustomGameExcludedShortList";
    static constexpr const char* kButtonEditExcludedName = "CustomGameButtonEditExcluded";
    static constexpr const char* kExcludedFullName = "CustomGameExcludedFull";
    static constexpr const char* kButtonDoneExcludedName = "CustomGameButtonDoneExcluded";
    static constexpr const char* kButtonPlayName = "CustomGameButtonPlay";
    static constexpr const char* kButtonBackName = "CustomGameButtonBack";

    // The editor's limits.
    static constexpr int32_t kMaxTotalThreats = 36;
    static constexpr int32_t kMinTotalThreats = 1;
    static constexpr int32_t kMaxInitialThreats = 36;
    static constexpr int32_t kMinInitialThreats = 0;
    static constexpr int32_t kMaxDontPanics = 99;
    static constexpr int32_t kMinDontPanics = 0;
    // The short list of excluded threats ends with ", ..." rather than grow beyond this many
    // UTF-16 units.
    static constexpr size_t kShortListMaxLength = 60;

    // What the panel's buttons ask of the menu around it.
    struct Actions {
        std::function<void()> close;
        std::function<void()> play;
    };

    // The threat name keys the exclusion list offers, in its order.
    static const std::vector<std::string>& AllEnemies();

    // Builds the panel's content inside `panel`, `size` in layout units.
    static CustomGameConfigurer& Build(Node& panel, Vec2 size, Actions actions);

    explicit CustomGameConfigurer(Actions actions) : _actions(std::move(actions)) {}

    // Showing the panel reads the stored parameters and shows them.
    void OnEnable() override;

    void OpenPanel();
    // Copies the pickers' amounts into the record and writes it.
    void SerializePickers();
    void ToggleSuddenDeath();
    void SuddenDeathInfo();
    void MaximiseExcludedEnemies();
    void MinimiseExcludedEnemies();
    // The translated names of the excluded threats in the order they were excluded, cut short
    // with ", ..." before the text would pass kShortListMaxLength; the "none" text when none is
    // excluded.
    std::string GetExcludedShortList() const;
    // The same for any list of keys and translation; `keys` is not empty.
    static std::string ShortList(const std::vector<std::string>& keys,
                                 const std::function<std::string(const std::string&)>& translate);
    void OnPlay();

    // For tests and the state dump.
    const CustomGameConfig& Config() const { return _config; }
    bool IsExcludedMaximised() const;
    // The short list as the minimised view last showed it.
    std::string ShownShortList() const;
    NumberPicker* PickerTotalThreats() const { return _pickerTotal; }
    NumberPicker* PickerInitialThreats() const { return _pickerInitial; }
    NumberPicker* PickerDontPanics() const { return _pickerDontPanics; }
    const std::vector<EnemyToggle*>& Toggles() const { return _toggles; }

private:
    void BuildContent(Node& panel, Vec2 size);
    void BuildSuddenDeath(Node& content);
    void BuildExcludedMinimised(Node& content);
    void BuildExcludedFull(Node& content);
    void WriteConfig();
    void RebuildLayout();
    PopupController* Popups() const;

    Actions _actions;
    CustomGameConfig _config;
    VerticalScroller _scroller;
    Node* _content = nullptr;
    NumberPicker* _pickerTotal = nullptr;
    NumberPicker* _pickerInitial = nullptr;
    NumberPicker* _pickerDontPanics = nullptr;
    UIToggle* _toggleSuddenDeath = nullptr;
    Node* _excludedMinimised = nullptr;
    Node* _excludedShortList = nullptr;
    Node* _excludedFull = nullptr;
    std::vector<EnemyToggle*> _toggles;
    float _width = 0;
    bool _built = false;
};
