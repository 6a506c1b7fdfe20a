/*
 * Runs DataValidator on the shipped resources, on damaged copies of them and on paths that do not
 * exist. The fixture copies the resource folder to a temporary one; a test then removes or
 * rewrites files there, runs the validator and searches its problem list for expected fragments.
 * Run gives 0 for complete data and 1 when there are problems. Tests also compare the number of
 * problems, so an unexpected extra report fails as surely as a lost one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/DataValidator.h"

namespace fs = std::filesystem;

namespace {

// Matches a fragment anywhere in a problem, so callers can leave out the parts of a line that they
// do not care about.
bool HasProblem(const DataValidator& validator, const std::string& fragment) {
    const auto& problems = validator.Problems();
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
}

TEST(DataValidatorTest, ShippedDataIsComplete) {
    DataValidator validator(CREWROLL_RESOURCE_DIR);
    std::ostringstream out, err;
    // The error stream is printed on failure, so the log shows which shipped file is at fault.
    EXPECT_EQ(validator.Run(out, err), 0) << err.str();
    EXPECT_NE(out.str().find("3 languages"), std::string::npos) << out.str();
}

// A copy of the shipped resources, to break.
class BrokenDataTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time apart. A folder left by an
    // earlier run goes first, because a copy without an overwrite option fails on files that
    // already exist.
    BrokenDataTest()
        : root(fs::path(testing::TempDir()) / ("crewroll-data-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::copy(CREWROLL_RESOURCE_DIR, root, fs::copy_options::recursive);
    }
    ~BrokenDataTest() override { fs::remove_all(root); }
    // Makes the parent folders when needed and replaces a file that exists. Binary mode keeps line
    // endings exactly as given.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Well-formed SVG with a size but no shapes: it parses, yet there is nothing to see in it.
    static constexpr const char* kBlankSvg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'></svg>";
    fs::path root;
};

TEST_F(BrokenDataTest, EveryProblemIsReportedOnItsOwnLine) {
    // The English text has three keys. The Spanish one lacks tid.no and leaves the brace of "{0"
    // open, so a single file has to yield two separate problems.
    Write("Localization/en.txt", "tid.yes:Yes\ntid.no:No\ntid.hits:{0} hits\n");
    Write("Localization/es.txt", "tid.yes:Sí\ntid.hits:{0 golpes\n");  // no tid.no
    fs::remove(root / "Localization/cat.txt");
    // A sound picture under a new name, as a counterexample: the validator must stay silent about
    // it.
    fs::copy_file(root / "DieFaces/Tactical.svg", root / "Dice/Good.svg");
    // SDL_image keeps 16 bytes of every SVG it fails to parse: a leak checker reports
    // them against this file.
    Write("Dice/Broken.svg", "<svg xmlns='http://www.w3.org/2000/svg' <<<");
    Write("Dice/Blank.svg", kBlankSvg);
    std::string config = Read("Data/GameConfig.json");
    const std::string speedRun = "\"Achievements/SpeedRun\"";
    // Without this check a renamed entry would make find return npos, and replace would throw
    // instead of giving a readable failure.
    ASSERT_NE(config.find(speedRun), std::string::npos);
    Write("Data/GameConfig.json",
          config.replace(config.find(speedRun), speedRun.size(), "\"Achievements/Gone\""));
    DataValidator validator(root.string());
    std::ostringstream out, err;
    EXPECT_EQ(validator.Run(out, err), 1);
    EXPECT_TRUE(HasProblem(validator, "Localization/cat: missing"));
    EXPECT_TRUE(HasProblem(validator, "Localization/es: tid.no is missing"));
    EXPECT_TRUE(HasProblem(validator, "Localization/es: tid.hits is not a valid pattern"));
    EXPECT_TRUE(HasProblem(validator, "Dice/Broken.svg"));
    EXPECT_TRUE(HasProblem(validator, "Dice/Blank.svg: decodes to an empty picture"));
    EXPECT_FALSE(HasProblem(validator, "Good.svg"));
    EXPECT_TRUE(
        HasProblem(validator, "picture Achievements/Gone: missing; used by achievement SpeedRun"));
    // One problem for the absent Catalan file, two for Spanish, two for the SVG files under Dice
    // and one for the renamed achievement picture make six.
    EXPECT_EQ(validator.Problems().size(), 6u) << err.str();
    const std::string report = err.str();
    // Seven lines for six problems: each has a line of its own and the report adds one more.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 7) << report;
    EXPECT_TRUE(out.str().empty());

    fs::remove(root / "Dice/Broken.svg");  // one report of SDL_image's leak is enough
    Write("Data/GameConfig.json", "{ not json");
    // The same validator runs again on the changed folder. Only the problem list is looked at from
    // here on, as both streams still hold the text of the first run.
    validator.Run(out, err);
    EXPECT_TRUE(HasProblem(validator, "Data/GameConfig: not valid JSON"));
    fs::remove(root / "Data/GameConfig.json");
    validator.Run(out, err);
    EXPECT_TRUE(HasProblem(validator, "Data/GameConfig: missing"));
}

// A picture the game shows is reported when it is gone or blank, with who shows it, whether
// a scene, a threat card, a die, a popup or an achievement names it.
TEST_F(BrokenDataTest, PicturesTheGameShowsAreReportedWithTheirUsers) {
    // Pairs a file to delete with the problem it must cause. The file has its extension, while the
    // message names the picture without it.
    const std::vector<std::pair<std::string, std::string>> removed = {
        {"Threats/EnemyPandemicData.svg",
         "picture Threats/EnemyPandemicData: missing; used by threat card EnemyPandemicData"},
        {"Threats/Ships/corsair.svg",
         "picture Threats/Ships/corsair: missing; used by threat card EnemyShipData "
         "tid.enemy.corsair"},
        {"DieFaces/Background.svg",
         "picture DieFaces/Background: missing; used by crew die face None"},
        {"UI/Pause.svg", "picture UI/Pause: missing; used by scene Scenes/MainScenePhone"},
        {"Dice/StateMission.svg",
         "picture Dice/StateMission: missing; used by crew die in state Mission"},
        {"Card/missionSeparator.svg",
         "picture Card/missionSeparator: missing; used by threat card"},
        {"UI/Check.svg", "picture UI/Check: missing; used by screen part AchievementsMenu"},
        {"Achievements/SpeedRun.svg",
         "picture Achievements/SpeedRun: missing; used by achievement SpeedRun"},
    };
    // Removal returns false for a file that is not there, so a picture renamed in the resources
    // stops the test here instead of failing later with a puzzling count.
    for (const auto& [file, line] : removed) ASSERT_TRUE(fs::remove(root / file)) << file;
    // Blank instead of gone: the file is still found, so the problem has to come from decoding it,
    // and it must name the user as well.
    Write("Card/Stasis.svg", kBlankSvg);

    DataValidator validator(root.string());
    std::ostringstream out, err;
    EXPECT_EQ(validator.Run(out, err), 1);
    for (const auto& [file, line] : removed) EXPECT_TRUE(HasProblem(validator, line)) << line;
    EXPECT_TRUE(
        HasProblem(validator, "Card/Stasis.svg: decodes to an empty picture; used by threat card"));
    // Eight removed files and one blank picture give nine problems, so each picture is reported
    // just once.
    EXPECT_EQ(validator.Problems().size(), removed.size() + 1) << err.str();
}

TEST(DataValidatorTest, MissingFolderAndFontAreProblems) {
    DataValidator validator("/nonexistent/crewroll-resources", "/nonexistent/font.ttf");
    std::ostringstream out, err;
    EXPECT_EQ(validator.Run(out, err), 1);
    EXPECT_TRUE(HasProblem(validator, "does not exist"));
    // The font is reported although the resource folder is absent too, so the first problem does
    // not end the checks.
    EXPECT_TRUE(HasProblem(validator, "font --font: /nonexistent/font.ttf does not open"));
}

}  // namespace
