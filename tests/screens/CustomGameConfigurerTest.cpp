// The custom-game panel in the real menu scene: what it shows when opened, the limits of its
// pickers, the exclusions, and that every change is in the stored record at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "persistence/CustomGameConfig.h"
#include "screens/CustomGameConfigurer.h"
#include "screens/EnemyToggle.h"
#include "screens/MenuHarness.h"
#include "threats/ThreatArea.h"
#include "ui/NumberPicker.h"
#include "ui/PopupController.h"
#include "ui/PopupPaths.h"
#include "ui/PopupWidgets.h"
#include "ui/PopupYesNo.h"
#include "ui/UIToggle.h"

namespace {

using Configurer = CustomGameConfigurer;
using Strings = std::vector<std::string>;

// Drives the panel by taps and compares what it shows with the record on the device. The helpers
// look up nodes and read the file anew at each call, so they stay right after a scene change or a
// write.
class CustomGameConfigurerTest : public MenuHarness {
protected:
    // The menu of a returning player, moved on to the custom-game panel.
    void OpenPanel() {
        ReturningPlayer();
        OpenMenu();
        Menu().OnCustomGame();
        WaitForPanels();
        ASSERT_EQ(Menu().CurrentPanel(), Panel::CustomGame);
    }
    Configurer& Custom() {
        auto* configurer = engine().Root()->GetBehaviourInChildren<Configurer>();
        EXPECT_NE(configurer, nullptr);
        return *configurer;
    }
    // Closes and opens the panel within the same menu scene, waiting out both transitions, so that
    // state left over from the first showing would be seen.
    void ReopenPanel() {
        Menu().OnCloseCustomGame();
        WaitForPanels();
        Menu().OnCustomGame();
        WaitForPanels();
    }
    static std::string Minus(const char* picker) { return picker + std::string("Minus"); }
    static std::string Plus(const char* picker) { return picker + std::string("Plus"); }
    // A missing node, or one without a graphic, gives an empty string, so a comparison with a real
    // text fails instead of crashing.
    std::string Text(const std::string& name) {
        Node* node = Find(name);
        return node && node->graphic ? node->graphic->text : "";
    }
    PopupController& Popups() { return *services().popupController; }
    // Gives the default values when no record has been written yet, which is why Written asks for
    // the file itself.
    CustomGameConfig Stored() { return CustomGameConfig::Deserialize(platform); }
    bool Written() { return device->dataFolder.Exists(CustomGameConfig::kFileName); }
    // Call it before the panel opens or reopens: the panel reads the record on opening, and does
    // not follow later writes to the file.
    void Store(const CustomGameConfig& config) { ASSERT_TRUE(config.Serialize(platform)); }
};

TEST_F(CustomGameConfigurerTest, AFreshInstallationShowsTheDefaultGameAndWritesNothing) {
    OpenPanel();
    EXPECT_EQ(Text(std::string(Configurer::kPickerTotalThreatsName) + "Value"), "36");
    EXPECT_EQ(Text(std::string(Configurer::kPickerInitialThreatsName) + "Value"), "2");
    EXPECT_EQ(Text(std::string(Configurer::kPickerDontPanicsName) + "Value"), "0");
    EXPECT_EQ(Text(Configurer::kExcludedShortListName), "None");
    EXPECT_FALSE(Find(Configurer::kToggleSuddenDeathName)->GetBehaviour<UIToggle>()->IsOn());
    EXPECT_FALSE(Custom().IsExcludedMaximised());

    // The Don't Panic cards cannot go below none: their minus is grey and cannot be tapped.
    Node* minus = Find(Minus(Configurer::kPickerDontPanicsName));
    ASSERT_NE(minus, nullptr);
    EXPECT_FALSE(CanTap(minus->Name()));
    EXPECT_EQ(PopupWidgets::LabelOf(*minus)->graphic->color, PopupWidgets::kGrayTextColor);
    EXPECT_TRUE(CanTap(Plus(Configurer::kPickerDontPanicsName)));
    for (EnemyToggle* toggle : Custom().Toggles()) EXPECT_FALSE(toggle->IsExcluded());
    EXPECT_FALSE(Written()) << "the default record is written only after a change";
}

TEST_F(CustomGameConfigurerTest, EveryControlIsOnScreenAndUncoveredOnAPhoneAndATablet) {
    struct Screen {
        int width;
        int height;
        float dpi;
    };
    for (const Screen& s : {Screen{540, 960, 220}, Screen{1536, 2048, 264}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        // The screen is set before the menu opens, so that the layout is made for it. The second
        // pass builds the menu anew for the tablet.
        device->screen.widthPixels = s.width;
        device->screen.heightPixels = s.height;
        device->screen.dotsPerInch = s.dpi;
        OpenPanel();
        const Vec2 size = engine().ReferenceSize();
        Strings names = {Configurer::kButtonSuddenDeathHelpName, Configurer::kToggleSuddenDeathName,
                         Configurer::kButtonEditExcludedName, Configurer::kButtonPlayName,
                         Configurer::kButtonBackName};
        for (const char* picker :
             {Configurer::kPickerTotalThreatsName, Configurer::kPickerInitialThreatsName,
              Configurer::kPickerDontPanicsName}) {
            names.push_back(Minus(picker));
            names.push_back(Plus(picker));
        }
        // Those the fresh panel leaves usable (the list opens last, it replaces the edit button).
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) {
                                       return n == Plus(Configurer::kPickerTotalThreatsName) ||
                                              n == Minus(Configurer::kPickerDontPanicsName);
                                   }),
                    names.end());
        names.push_back(Configurer::kButtonDoneExcludedName);
        // The first enemy only, since its row is in view without scrolling once the list is open.
        names.push_back(EnemyToggle::NameFor(Configurer::AllEnemies().front()));
        for (const std::string& name : names) {
            // The list is opened just before its own two controls are checked. Opened sooner, it
            // would have taken the edit button away before that button's turn.
            if (name == Configurer::kButtonDoneExcludedName)
                Tap(Configurer::kButtonEditExcludedName);
            // A fatal failure in the helper only returns from the helper; the wrapper makes it end
            // this test too.
            ASSERT_NO_FATAL_FAILURE(ExpectTappableOnScreen(name, size));
        }
    }
}

TEST_F(CustomGameConfigurerTest, ThePickersStopAtTheirLimitsAndEveryStepIsStoredAtOnce) {
    struct Case {
        const char* picker;
        // A pointer to the field the picker should change, so that one loop can check all three
        // pickers.
        int32_t CustomGameConfig::*member;
        bool down;
        int32_t limit;
    };
    // The order matters, as each case starts where the one before it left the panel. The total
    // goes from 36 down to 1 in 35 taps and back up in 35, the initial threats go from 2 to 0 and
    // then up to 36, and the Don't Panic cards climb from 0 to 99.
    const Case cases[] = {
        {Configurer::kPickerTotalThreatsName, &CustomGameConfig::NTotalThreats, true, 1},
        {Configurer::kPickerTotalThreatsName, &CustomGameConfig::NTotalThreats, false, 36},
        {Configurer::kPickerInitialThreatsName, &CustomGameConfig::NInitialThreats, true, 0},
        {Configurer::kPickerInitialThreatsName, &CustomGameConfig::NInitialThreats, false, 36},
        {Configurer::kPickerDontPanicsName, &CustomGameConfig::NDontPanics, false, 99},
    };
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picker) + (c.down ? " down" : " up"));
        const std::string button = c.down ? Minus(c.picker) : Plus(c.picker);
        const std::string other = c.down ? Plus(c.picker) : Minus(c.picker);
        int taps = 0;
        // The longest way is 99 taps. The bound of 200 ends the loop if a button never turns off,
        // and the check of the limit then fails.
        while (CanTap(button) && taps < 200) {
            const int32_t before = Stored().*c.member;
            Tap(button);
            ++taps;
            // The step is in the file before the next one.
            ASSERT_EQ(Stored().*c.member, c.down ? before - 1 : before + 1);
        }
        EXPECT_EQ(Stored().*c.member, c.limit);
        EXPECT_EQ(Text(std::string(c.picker) + "Value"), std::to_string(c.limit));
        EXPECT_TRUE(CanTap(other)) << "the other way stays open";
    }
    // Each picker wrote only its own member.
    const CustomGameConfig stored = Stored();
    // The total is back at 36 because its upward case ran last. The exclusions and sudden death
    // were never touched and must still have their defaults.
    EXPECT_EQ(stored.NTotalThreats, 36);
    EXPECT_EQ(stored.NInitialThreats, 36);
    EXPECT_EQ(stored.NDontPanics, 99);
    EXPECT_TRUE(stored.ExcludedEnemies.empty());
    EXPECT_FALSE(stored.SuddenDeath);
}

TEST_F(CustomGameConfigurerTest, ExcludingAgainAfterIncludingLeavesTheKeyOnceAtTheEnd) {
    OpenPanel();
    Tap(Configurer::kButtonEditExcludedName);
    ASSERT_TRUE(Custom().IsExcludedMaximised());
    const std::string drone = EnemyToggle::NameFor("tid.enemy.drone");
    const std::string bomber = EnemyToggle::NameFor("tid.enemy.bomber");
    // The first rows are in view once the list is opened.
    Tap(drone);
    Tap(EnemyToggle::NameFor("tid.enemy.flagship"));
    // Keys are stored in the order of the taps, not in the order of the list.
    EXPECT_EQ(Stored().ExcludedEnemies, (Strings{"tid.enemy.drone", "tid.enemy.flagship"}));
    Tap(drone);
    EXPECT_EQ(Stored().ExcludedEnemies, (Strings{"tid.enemy.flagship"}));
    Tap(drone);
    // The drone was first before it was included again. Its new exclusion goes to the end, so the
    // order is now flagship, drone, and the short list below follows it.
    EXPECT_EQ(Stored().ExcludedEnemies, (Strings{"tid.enemy.flagship", "tid.enemy.drone"}));
    EXPECT_TRUE(Find(drone)->GetBehaviour<EnemyToggle>()->IsExcluded());
    // The bomber was never tapped: it shows that a tap marks only its own row.
    EXPECT_FALSE(Find(bomber)->GetBehaviour<EnemyToggle>()->IsExcluded());

    Tap(Configurer::kButtonDoneExcludedName);
    EXPECT_FALSE(Custom().IsExcludedMaximised());
    EXPECT_EQ(Text(Configurer::kExcludedShortListName), "Flagship, Drone");
}

// A record that names a threat twice is refused when it is read (the defaults are shown), so
// the panel only ever meets each key once.
TEST_F(CustomGameConfigurerTest, IncludingAThreatRemovesItsKeyAndKeepsTheOthersInOrder) {
    CustomGameConfig config;
    config.ExcludedEnemies = {"tid.enemy.drone", "tid.enemy.nebula"};
    Store(config);
    OpenPanel();
    EXPECT_EQ(Text(Configurer::kExcludedShortListName), "Drone, Nebula");
    Tap(Configurer::kButtonEditExcludedName);
    Tap(EnemyToggle::NameFor("tid.enemy.drone"));
    // The tap on an excluded threat takes out its key alone; the nebula stays although it came
    // second.
    EXPECT_EQ(Stored().ExcludedEnemies, (Strings{"tid.enemy.nebula"}));
}

TEST_F(CustomGameConfigurerTest, EveryOpeningReadsTheRecordAfreshAndMinimisesTheList) {
    OpenPanel();
    Tap(Configurer::kButtonEditExcludedName);
    CustomGameConfig config;
    // None of these values is a default (36, 2, 0, off, nobody), so a panel that failed to read
    // the record could not pass by chance.
    config.NTotalThreats = 12;
    config.NInitialThreats = 5;
    config.NDontPanics = 3;
    config.SuddenDeath = true;
    config.ExcludedEnemies = {"tid.enemy.pandemic"};
    // Written while the panel is open and the list maximised. The values can reach the controls
    // only if the next opening reads the file again.
    Store(config);

    ReopenPanel();
    EXPECT_FALSE(Custom().IsExcludedMaximised());
    EXPECT_EQ(Custom().PickerTotalThreats()->Amount(), 12);
    EXPECT_EQ(Custom().PickerInitialThreats()->Amount(), 5);
    EXPECT_EQ(Custom().PickerDontPanics()->Amount(), 3);
    EXPECT_TRUE(Find(Configurer::kToggleSuddenDeathName)->GetBehaviour<UIToggle>()->IsOn());
    EXPECT_EQ(Text(Configurer::kExcludedShortListName), "Pandemic");
    const std::string pandemic = EnemyToggle::NameFor("tid.enemy.pandemic");
    // The list is minimised at this point, so the toggle has to be looked up among the inactive
    // nodes as well.
    EXPECT_TRUE(Menu()
                    .GetNode()
                    .GetEngine()
                    ->Root()
                    ->FindIncludingInactive(pandemic)
                    ->GetBehaviour<EnemyToggle>()
                    ->IsExcluded());
    // Setting the pickers and toggles to the values read must not count as a change by the player,
    // or opening would write the record back.
    EXPECT_EQ(Stored(), config) << "opening writes nothing";
}

TEST_F(CustomGameConfigurerTest, SuddenDeathFlipsAndIsStoredAndItsHelpOnlyExplains) {
    OpenPanel();
    Tap(Configurer::kToggleSuddenDeathName);
    EXPECT_TRUE(Stored().SuddenDeath);
    EXPECT_TRUE(Find(Configurer::kToggleSuddenDeathName)->GetBehaviour<UIToggle>()->IsOn());

    Tap(Configurer::kButtonSuddenDeathHelpName);
    // Waits one step longer than the popup takes to appear, so that its buttons can be tapped.
    Tick(Popups().DurationShow() + kStep);
    ASSERT_EQ(Popups().PopupsCount(), 1);
    Node* text = Find(PopupYesNo::kTitleName);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->graphic->text,
              services().Localization().Translate("tid.customgame.sudden_death_help"));
    Tap(PopupYesNo::kButtonNoName);
    // The popup is still counted while it closes; a second is enough for it to go.
    Tick(1);
    EXPECT_EQ(Popups().PopupsCount(), 0);
    EXPECT_TRUE(Stored().SuddenDeath) << "the help changes nothing";
    Tap(Configurer::kToggleSuddenDeathName);
    EXPECT_FALSE(Stored().SuddenDeath);
}

TEST_F(CustomGameConfigurerTest, PlayWithEveryThreatLeftOutDealsOnlyTheDontPanicCards) {
    CustomGameConfig config;
    // With all the threats excluded, the three Don't Panic cards are the whole deck.
    config.ExcludedEnemies = Configurer::AllEnemies();
    config.NDontPanics = 3;
    // Far more than the three cards there are, so the deal has to stop when the deck is empty.
    config.NInitialThreats = 36;
    Store(config);
    OpenPanel();
    for (EnemyToggle* toggle : Custom().Toggles()) EXPECT_TRUE(toggle->IsExcluded());
    Tap(Configurer::kButtonPlayName);
    // Play selects the custom difficulty itself. With no saved game it also goes straight to the
    // game scene, without asking.
    EXPECT_EQ(settings().GetDifficulty(), Difficulty::Custom);
    ASSERT_EQ(engine().SceneName(), SceneNames::kGamePhone);
    auto* threats = engine().Root()->GetBehaviourInChildren<ThreatArea>();
    ASSERT_NE(threats, nullptr);
    // More initial threats than cards: the whole deck comes in at once. Don't Panic cards
    // leave by themselves, and the last to go with no ship left wins the game.
    ASSERT_TRUE(RunUntil([this] { return Popups().PopupsCount() > 0; }, 10));
    EXPECT_EQ(threats->TotalEnemies(), 3);
    EXPECT_EQ(threats->DeckSize(), 0u);
    for (const auto& threat : threats->Enemies()) {
        EXPECT_EQ(threat->GetName(), "tid.enemy.dontpanic");
    }
    EXPECT_EQ(Popups().OpenPopupNames(), Strings{PopupPaths::GameResult});
}

TEST_F(CustomGameConfigurerTest, PlayAsksFirstWhenAGameIsSaved) {
    // The saved game has to exist before Play is tapped. OpenPanel prepares the returning player
    // once more, and the save must outlast that.
    ReturningPlayer();
    SaveAGameInProgress();
    OpenPanel();
    Tap(Configurer::kButtonPlayName);
    ASSERT_EQ(Popups().PopupsCount(), 1);
    // Still in the menu: the game scene may load only after the player has answered.
    EXPECT_EQ(engine().SceneName(), SceneNames::kMenu);
}

// Appends whole pieces, so a character of several bytes is never split. Zero times gives an empty
// string.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// ShortList is static and gets its translation as a function, so this needs no menu, scene or
// language file.
TEST(CustomGameShortList, NamesInOrderCutBeforeSixtyUnits) {
    // A fake translation: the text after '=' in the key.
    auto translate = [](const std::string& key) { return key.substr(key.find('=') + 1); };
    const std::string a20 = Repeat("a", 20);
    const std::string eAcute = "\xC3\xA9";          // one UTF-16 unit in two bytes
    const std::string rocket = "\xF0\x9F\x9A\x80";  // two UTF-16 units in four bytes
    struct Case {
        Strings keys;
        std::string expected;
    };
    // A separator counts 2 units and the limit of 60 is inclusive. In the case with 17 c's the two
    // first names make 42 units and the third would make 61, so it is dropped. The "d" after it
    // would fit, at 42 + 2 + 1 = 45, but goes too: the list is cut at the first name that is too
    // long, and does not skip it to try shorter ones. The ellipsis is added after the cut.
    const Case cases[] = {
        {{"x=One"}, "One"},
        {{"x=One", "y=Two"}, "One, Two"},
        // 20 + 2 + 20 + 2 + 16 = 60 units: kept whole.
        {{"=" + a20, "=" + a20, "=" + Repeat("c", 16)}, a20 + ", " + a20 + ", " + Repeat("c", 16)},
        // One unit more and that name and every later one go.
        {{"=" + a20, "=" + a20, "=" + Repeat("c", 17), "=d"}, a20 + ", " + a20 + ", ..."},
        // A first name too long by itself leaves only the ellipsis.
        {{"=" + Repeat("b", 61)}, ", ..."},
        // Counted in UTF-16 units, not bytes: 29 + 2 + 29 = 60 units in 89 bytes.
        {{"=" + Repeat(eAcute, 29), "=" + Repeat("e", 29)},
         Repeat(eAcute, 29) + ", " + Repeat("e", 29)},
        // 30 characters beyond the basic plane are 60 units; 31 are too many.
        {{"=" + Repeat(rocket, 30)}, Repeat(rocket, 30)},
        {{"=" + Repeat(rocket, 31)}, ", ..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CustomGameConfigurer::ShortList(c.keys, translate), c.expected)
            << c.keys.size() << " keys, first " << c.keys.front();
    }
}

}  // namespace
