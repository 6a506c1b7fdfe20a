/*
 * Checks the choice of a language in the popup opened from the options: what is stored, which
 * texts change at once and what a restart makes of the stored code. OpenPopup waits out an earlier
 * popup's fade, taps the language button and returns the popup on top. After a choice, StaleLabels
 * compares the labels with the loaded table. Diagnostics counts lines of the captured log, which
 * has to be cleared before the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/GameSettings.h"
#include "screens/OptionsTestScene.h"
#include "screens/PopupSelectLanguage.h"
#include "services/LocalizationManager.h"
#include "services/LocalizedText.h"
#include "ui/PopupPaths.h"

namespace {

using Setting = GameSettings::Setting;
using Strings = std::vector<std::string>;

class PopupSelectLanguageTest : public OptionsTestScene {
protected:
    PopupSelectLanguage* OpenPopup() {
        // A popup that was just closed covers the panel until its fade ends.
        Tick(popups->DurationHide() + kStep);
        Tap(OptionsMenu::kButtonLanguageName);
        Tick(ShowTime());
        // Gives null when nothing is open or when another kind of popup is on top.
        return dynamic_cast<PopupSelectLanguage*>(popups->TopPopup());
    }
    // Labels whose text is not the translation of their key in the loaded table.
    Strings StaleLabels() {
        std::vector<LocalizedText*> labels;
        engine().Root()->GetBehavioursInChildren(labels);
        Strings stale;
        for (LocalizedText* label : labels) {
            const Node& node = label->GetNode();
            // A label without a key has no translation to compare with, and a destroyed node can
            // still turn up in the search.
            if (label->Tid().empty() || node.IsDestroyed()) continue;
            if (node.graphic->text != services().Localization().Translate(label->Tid())) {
                stale.push_back(node.Name());
            }
        }
        return stale;
    }
    // Counts matching lines, not matches: a line that holds the fragment twice adds 1.
    int Diagnostics(const std::string& fragment) {
        int count = 0;
        for (const std::string& line : device->log.Captured()) {
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PopupSelectLanguageTest, AChoiceRetranslatesEveryLabelAndTheCreditsAndOutlivesARestart) {
    struct Case {
        const char* code;
        const char* button;
        const char* title;
        const char* version;
        const char* name;
    };
    // English comes last because it is in use at the start: only after another language is
    // choosing it a real change.
    const std::vector<Case> cases = {
        {"es", "LanguageButtonSpanish", "Opciones", "Versión", "Español"},
        {"cat", "LanguageButtonCatalan", "Opcions", "Versió", "Català"},
        {"en", "LanguageButtonEnglish", "Options", "Version", "English"},
    };
    LoadOptions();
    for (const Case& c : cases) {
        PopupSelectLanguage* popup = OpenPopup();
        ASSERT_NE(popup, nullptr) << c.code;
        EXPECT_EQ(popups->OpenPopupNames(), Strings{PopupPaths::SelectLanguage});
        // Each language is named in its own language, whatever the current one.
        EXPECT_EQ(LabelText("LanguageButtonSpanish"), "Español");
        EXPECT_EQ(LabelText("LanguageButtonCatalan"), "Català");
        Tap(c.button);
        EXPECT_EQ(settings().GetValueString(Setting::Language), c.code);
        EXPECT_EQ(popups->PopupsCount(), 0) << c.code;
        EXPECT_EQ(Text(OptionsMenu::kTitleName), c.title);
        EXPECT_EQ(StaleLabels(), Strings{}) << c.code;
        const std::string credits = menu->Credits()->graphic->text;
        EXPECT_NE(credits.find(std::string(c.version) + " " + CREWROLL_VERSION), std::string::npos)
            << credits;
        // The text that the menu object holds and the one found on screen have to be the same.
        EXPECT_EQ(credits, Text(OptionsMenu::kCreditsName));
        EXPECT_EQ(Text(OptionsMenu::kLanguageValueName), c.name);
    }

    // The device speaks Catalan, but the player chose Spanish.
    OpenPopup();
    Tap("LanguageButtonSpanish");
    device->screen.systemLanguage = "Catalan";
    Restart();
    EXPECT_EQ(Text(OptionsMenu::kTitleName), "Opciones");
    EXPECT_EQ(services().Localization().LoadedLanguage(), "es");
}

TEST_F(PopupSelectLanguageTest, TheLanguageInUseIsMarkedAndCloseChangesNothing) {
    LoadOptions();
    OpenPopup();
    EXPECT_EQ(Find("LanguageButtonEnglish")->graphic->color, PopupWidgets::kAccentColor);
    EXPECT_EQ(Find("LanguageButtonCatalan")->graphic->color, PopupWidgets::kRaisedColor);
    Tap(PopupSelectLanguage::kButtonCloseName);
    EXPECT_EQ(popups->PopupsCount(), 0);
    // Closing must not store the language that merely happened to be in use.
    EXPECT_FALSE(settings().HasValue(Setting::Language));
}

TEST_F(PopupSelectLanguageTest, AHostileStoredCodeOpensNoFileAndFallsBackWithOneDiagnostic) {
    LoadOptions();
    device->screen.systemLanguage = "Catalan";
    // Four of these hold path characters, while "de" is well formed but not offered. Each has to
    // be turned down before a file name is made from it, hence no "missing" line in the log.
    for (const char* stored : {"../../etc/passwd", "en/../x", "/etc/passwd", "cat/", "de"}) {
        settings().SetValue(Setting::Language, stored);
        // Leaves only the lines of the coming start, so the count of 1 below cannot include the
        // previous pass.
        device->log.ClearCaptured();
        Restart();
        // The device's language, as though nothing had been chosen.
        EXPECT_EQ(services().Localization().LoadedLanguage(), "cat") << stored;
        EXPECT_EQ(Text(OptionsMenu::kTitleName), "Opcions") << stored;
        EXPECT_EQ(Diagnostics("is not one the game ships"), 1) << stored;
        EXPECT_EQ(Diagnostics("missing"), 0) << stored << ": no file was looked for";
        EXPECT_EQ(settings().GetValueString(Setting::Language), stored)
            << "nothing is written at start-up";
    }
    // A choice in the popup replaces it.
    OpenPopup();
    Tap("LanguageButtonEnglish");
    EXPECT_EQ(settings().GetValueString(Setting::Language), "en");
    EXPECT_EQ(Text(OptionsMenu::kTitleName), "Options");

    // A code that is not offered is refused even when asked for directly.
    PopupSelectLanguage* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // No button carries such a code, so the method is called directly. The popup closes all the
    // same, and the setting stays as it was.
    popup->SetLanguage("../es");
    EXPECT_EQ(settings().GetValueString(Setting::Language), "en");
    EXPECT_EQ(popups->PopupsCount(), 0);
}

}  // namespace
