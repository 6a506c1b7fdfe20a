/*
 * Checks how translation tables are parsed, which language is picked and when a table is loaded,
 * first with a manager over in-memory settings and resources, then through labels in a running
 * scene. The plain fixture seeds three small tables; a test changes the settings, screen or
 * resources and then calls Restart or Reload so that the manager looks again. The recorded
 * resource paths and the captured log serve as evidence of what was opened and reported. The label
 * tests run on the game harness instead and expect the texts the game ships.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "persistence/GameSettings.h"
#include "platform/IResources.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"
#include "platform/ScreenMetrics.h"
#include "services/LocalizationManager.h"
#include "services/LocalizedText.h"
#include "services/Services.h"
#include "support/GameHarness.h"

namespace {

using Setting = GameSettings::Setting;

// Text resources from a map; remembers every path asked for, so a test can show that no
// other file was ever opened.
class FakeResources : public IResources {
public:
    std::optional<std::string> LoadText(const std::string& path) const override {
        // Recorded before the lookup, so a path that has no text is remembered as well.
        requested.push_back(path);
        auto found = texts.find(path);
        if (found == texts.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::string> PictureFile(const std::string&) const override {
        return std::nullopt;
    }
    std::map<std::string, std::string> texts;
    // Mutable because LoadText is const in the interface yet has to record its calls.
    mutable std::vector<std::string> requested;
};

// A manager over in-memory settings and resources; Restart makes a new one over the same
// settings, as a new run of the game would.
class LocalizationManagerTest : public ::testing::Test {
protected:
    // The three tables give tid.hello a different text each, so one translation tells which table
    // was loaded. The Spanish and Catalan texts of tid.yes are equal and can't tell those two
    // apart.
    LocalizationManagerTest() {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
        resources.texts["Localization/en"] = "tid.yes:Yes\ntid.hello:Hello";
        resources.texts["Localization/es"] = "tid.yes:Sí\ntid.hello:Hola";
        resources.texts["Localization/cat"] = "tid.yes:Sí\ntid.hello:Hola (cat)";
        Restart();
    }
    // What only the manager holds, such as its loaded table or a run language, is lost here, while
    // the settings, the screen and the resources carry over.
    void Restart() {
        manager = std::make_unique<LocalizationManager>(resources, settings, screen, log);
    }

    // The order of these members matters: settings is built on preferences, and manager comes last
    // so that it is destroyed before the objects it was given.
    MemoryPreferences preferences;
    GameSettings settings{preferences};
    FakeResources resources;
    ScreenMetrics screen;
    Log log;
    std::unique_ptr<LocalizationManager> manager;
};

TEST(LocalizationParse, LinesFollowTheResourceFormat) {
    // Eleven lines go in. The one without a key, the one without a colon and the blank one are
    // dropped, and the two tid.dup lines become one entry, which leaves seven.
    auto table = LocalizationManager::Parse(
        "tid.time:Time: {0}:{1}\r\n"  // only the first colon separates key and text
        ":x\n"                        // no key
        "a line without a colon\n"
        "\n"
        "tid.two:First\\nSecond\n"
        "tid.dup:early\n"
        "tid.sp ace: leading space kept \n"
        "tid.cr:a\rb\n"  // carriage returns go anywhere
        "tid.dup:late\n"
        "tid.empty:\n"
        "tid.last:no final line feed");
    EXPECT_EQ(table.size(), 7u);
    EXPECT_EQ(table.at("tid.time"), "Time: {0}:{1}");
    EXPECT_EQ(table.count(""), 0u);
    // The input holds a backslash followed by the letter n, and parsing turns the pair into a real
    // line feed. A real line feed in the input would have ended the entry.
    EXPECT_EQ(table.at("tid.two"), "First\nSecond");
    EXPECT_EQ(table.at("tid.dup"), "late");
    EXPECT_EQ(table.at("tid.sp ace"), " leading space kept ");
    EXPECT_EQ(table.at("tid.cr"), "ab");
    EXPECT_EQ(table.at("tid.empty"), "");
    EXPECT_EQ(table.at("tid.last"), "no final line feed");
}

TEST_F(LocalizationManagerTest, MissingKeyShowsTheKeyItself) {
    EXPECT_EQ(manager->Translate("tid.hello"), "Hello");
    EXPECT_EQ(manager->Translate("tid.nothing"), "tid.nothing");
    EXPECT_EQ(manager->Translate("TID.HELLO"), "TID.HELLO") << "keys are case-sensitive";
}

TEST_F(LocalizationManagerTest, TableLoadsOnceAtFirstUseAndAgainOnlyOnReload) {
    manager->Translate("tid.yes");
    manager->Translate("tid.hello");
    // Two lookups but a single request: the first one loads the table and the second is answered
    // from memory.
    EXPECT_EQ(resources.requested.size(), 1u);
    resources.texts["Localization/en"] = "tid.hello:Hi";
    EXPECT_EQ(manager->Translate("tid.hello"), "Hello");
    manager->Reload();
    EXPECT_EQ(manager->Translate("tid.hello"), "Hi");
    EXPECT_EQ(manager->Translate("tid.yes"), "tid.yes") << "a reload starts from an empty table";
}

TEST_F(LocalizationManagerTest, DeviceLanguageChoosesTheCodeWhenNoneIsStored) {
    // Pairs of device language and expected code. Basque shares the Spanish table, a language
    // without a table of its own, or none at all, gets English, and the lower-case "catalan" shows
    // that letter case doesn't matter for the device name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Catalan", "cat"}, {"Spanish", "es"}, {"Basque", "es"},  {"German", "en"},
        {"English", "en"},  {"", "en"},        {"catalan", "cat"}};
    for (const auto& [device, code] : cases) {
        screen.systemLanguage = device;
        Restart();
        // Cleared after Restart so that the list below holds just what GetFileName and Translate
        // ask for. Comparing the whole list proves that one file was opened, and which one.
        resources.requested.clear();
        EXPECT_EQ(manager->GetFileName(), code) << device;
        manager->Translate("tid.yes");
        EXPECT_EQ(resources.requested, std::vector<std::string>{"Localization/" + code}) << device;
    }
    EXPECT_FALSE(settings.HasValue(Setting::Language)) << "the automatic choice is not stored";
}

TEST_F(LocalizationManagerTest, ChosenLanguageHoldsAcrossRestartsWhateverTheDevice) {
    screen.systemLanguage = "Catalan";
    ASSERT_TRUE(manager->SetLanguage("es"));
    EXPECT_EQ(manager->Translate("tid.hello"), "Hola");
    // The device language changes before each restart, so a manager that asked the device first
    // would answer "cat" or "en" here.
    for (const char* device : {"Catalan", "German", "English"}) {
        screen.systemLanguage = device;
        Restart();
        EXPECT_EQ(manager->GetFileName(), "es") << device;
        EXPECT_EQ(manager->Translate("tid.hello"), "Hola") << device;
    }
}

TEST_F(LocalizationManagerTest, UnshippedStoredCodeFallsBackToTheDeviceAndNeverOpensIt) {
    screen.systemLanguage = "Catalan";
    // These paths are given texts on purpose: if one were opened, the result would read "leaked"
    // or "Hallo" instead of passing for a missing file.
    resources.texts["Localization/../../etc/passwd"] = "tid.hello:leaked";
    resources.texts["Localization/de"] = "tid.hello:Hallo";
    // A stored code has to match a shipped one exactly. "EN" differs only in case, "cat\n" only by
    // a line feed, and "en/../es" would lead to a shipped table if it were treated as a path.
    for (const char* stored : {"../../etc/passwd", "de", "", "EN", "en/../es", "cat\n"}) {
        settings.SetValue(Setting::Language, stored);
        Restart();
        // The log is emptied after the manager is built, so the single warning expected below has
        // to come from the first use, and it must not be repeated during that use.
        log.ClearCaptured();
        resources.requested.clear();
        EXPECT_EQ(manager->Translate("tid.hello"), "Hola (cat)") << stored;
        EXPECT_EQ(resources.requested, std::vector<std::string>{"Localization/cat"}) << stored;
        EXPECT_EQ(log.Captured().size(), 1u) << stored;
        EXPECT_TRUE(log.HasCaptured("is not one the game ships")) << stored;
    }
}

TEST_F(LocalizationManagerTest, SetLanguageRefusesACodeTheGameDoesNotShip) {
    EXPECT_FALSE(manager->SetLanguage("../x"));
    EXPECT_FALSE(settings.HasValue(Setting::Language));
    EXPECT_TRUE(log.HasCaptured("not one the game ships"));
}

TEST_F(LocalizationManagerTest, RunLanguageWinsForThisRunAndIsNeverStored) {
    settings.SetValue(Setting::Language, "cat");
    Restart();
    ASSERT_TRUE(manager->SetRunLanguage("es"));
    // The run language is set before the first translation, so the table loaded for it is the
    // Spanish one although "cat" is stored.
    EXPECT_EQ(manager->Translate("tid.hello"), "Hola");
    EXPECT_EQ(settings.GetValueString(Setting::Language), "cat") << "the stored choice is kept";
    EXPECT_FALSE(manager->SetRunLanguage("../en"));
    EXPECT_EQ(manager->GetFileName(), "es") << "a refused code changes nothing";
    // The player's own choice in the game replaces the run's language.
    ASSERT_TRUE(manager->SetLanguage("en"));
    EXPECT_EQ(manager->GetFileName(), "en");
    // A new manager has only the settings to go by, so "en" here proves that SetLanguage stored
    // its code and that "es" never reached them.
    Restart();
    EXPECT_EQ(manager->GetFileName(), "en") << "the next run has no run language";
}

TEST_F(LocalizationManagerTest, MissingResourceFallsBackToEnglishThenToKeys) {
    resources.texts.erase("Localization/cat");
    screen.systemLanguage = "Catalan";
    Restart();
    EXPECT_EQ(manager->Translate("tid.hello"), "Hello");
    EXPECT_EQ(manager->LoadedLanguage(), "en");
    EXPECT_TRUE(log.HasCaptured("The translations for \"cat\" are missing"));

    // With the English table gone too there is nothing left to fall back to, and lookups return
    // their keys. Reload is needed because the English table is still in memory.
    resources.texts.clear();
    manager->Reload();
    EXPECT_EQ(manager->Translate("tid.hello"), "tid.hello");
    EXPECT_TRUE(log.HasCaptured("texts show their keys"));
}

TEST_F(LocalizationManagerTest, TranslateFormatFillsPlaceholdersOrShowsTheKey) {
    // The first two patterns are well formed, the next three are broken in different ways (an
    // unclosed brace, a lone closing brace, a name in place of a number), and the last ignores its
    // argument.
    resources.texts["Localization/en"] =
        "tid.damage:Deal {0} damage\n"
        "tid.swap:{1} before {0}\n"
        "tid.open:Broken {0\n"
        "tid.brace:Stray } brace\n"
        "tid.named:Named {count}\n"
        "tid.plain:No placeholder";
    manager->Reload();
    EXPECT_EQ(manager->TranslateFormat("tid.damage", 3), "Deal 3 damage");
    EXPECT_EQ(manager->TranslateFormat("tid.swap", "a", std::string("b")), "b before a");
    EXPECT_EQ(manager->TranslateFormat("tid.plain", 7), "No placeholder");
    EXPECT_EQ(manager->TranslateFormat("tid.missing", 7), "tid.missing");
    for (const char* malformed : {"tid.open", "tid.brace", "tid.named"}) {
        log.ClearCaptured();
        // A pattern that can't be filled gives the whole key, not a half-filled text.
        EXPECT_EQ(manager->TranslateFormat(malformed, 1), malformed);
        EXPECT_TRUE(log.HasCaptured("is malformed")) << malformed;
    }
    // Too few arguments for the pattern is malformed too.
    EXPECT_EQ(manager->TranslateFormat("tid.swap", "a"), "tid.swap");
}

// The manager of a run and its labels, with the shipped translation files.
class LocalizedTextTest : public GameHarness {
protected:
    void StartScene() {
        engine().RegisterScene("LabelTest", [](Engine&) {
            auto root = std::make_unique<Node>("LabelTestRoot");
            root->CreateChild("Yes").AddBehaviour<LocalizedText>("tid.yes");
            Node& hidden = root->CreateChild("Hidden");
            // Made inactive before the label is added, so the label doesn't get to translate until
            // a test activates the node.
            hidden.SetActive(false);
            hidden.AddBehaviour<LocalizedText>("tid.no");
            return root;
        });
        LoadScene("LabelTest");
    }
    // Searches inactive nodes as well. An empty result can mean an untranslated label, but also a
    // node that wasn't found or has no graphic.
    std::string TextOf(const char* name) {
        Node* node = engine().Root()->FindIncludingInactive(name);
        return node && node->graphic ? node->graphic->text : std::string();
    }
};

TEST_F(LocalizedTextTest, LabelsTranslateWhenShownAndFollowALanguageChange) {
    device->screen.systemLanguage = "English";
    StartScene();
    EXPECT_EQ(TextOf("Yes"), "Yes");
    EXPECT_EQ(TextOf("Hidden"), "") << "a hidden label translates when it is shown";
    engine().Root()->FindIncludingInactive("Hidden")->SetActive(true);
    EXPECT_EQ(TextOf("Hidden"), "No");

    // The labels on screen must follow at once, without the scene being loaded again. tid.no reads
    // "No" in both languages, so it is the Yes label that shows the change.
    ASSERT_TRUE(Services::Of(engine()).Localization().ChangeLanguage(engine(), "es"));
    EXPECT_EQ(settings().GetValueString(Setting::Language), "es");
    EXPECT_EQ(TextOf("Yes"), "Sí");
    EXPECT_EQ(TextOf("Hidden"), "No");

    auto* label = Find("Yes")->GetBehaviour<LocalizedText>();
    // A new key is translated immediately and in the current language, hence the Spanish text; an
    // unknown key shows itself, as it does with Translate.
    label->SetTid("tid.cancel");
    EXPECT_EQ(label->Tid(), "tid.cancel");
    EXPECT_EQ(TextOf("Yes"), "Cancelar");
    label->SetTid("tid.not_a_key");
    EXPECT_EQ(TextOf("Yes"), "tid.not_a_key");
}

TEST_F(LocalizedTextTest, ShippedTablesLoadForEveryDeviceChoice) {
    device->screen.systemLanguage = "Catalan";
    LocalizationManager& manager = Services::Of(engine()).Localization();
    EXPECT_EQ(manager.Translate("tid.back"), "Enrere");
    // Together with the absence of a "missing" message, this shows that the Catalan file itself
    // was read and that the English fallback wasn't used.
    EXPECT_EQ(manager.LoadedLanguage(), "cat");
    EXPECT_FALSE(device->log.HasCaptured("missing"));
}

}  // namespace
