#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/DataValidator.h"

namespace fs = std::filesystem;

namespace {

bool HasProblem(const DataValidator& validator, const std::string& fragment) {
    const auto& problems = validator.Problems();
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
}

TEST(DataValidatorTest, ShippedDataIsComplete) {
    DataValidator validator(CREWROLL_RESOURCE_DIR);
    std::ostringstream out, err;
    EXPECT_EQ(validator.Run(out, err), 0) << err.str();
    EXPECT_NE(out.str().find("3 languages"), std::string::npos) << out.str();
}

// A small resource folder with one of each fault.
class BrokenDataTest : public ::testing::Test {
  protected:
    BrokenDataTest()
        : root(fs::path(testing::TempDir()) / ("crewroll-data-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        Write("Localization/en.txt", "tid.yes:Yes\ntid.no:No\ntid.hits:{0} hits\n");
        Write("Localization/es.txt", "tid.yes:Sí\ntid.hits:{0 golpes\n");  // no tid.no
        fs::create_directories(root / "Dice");
        fs::copy_file(fs::path(CREWROLL_RESOURCE_DIR) / "DieFaces/Tactical.svg",
                      root / "Dice/Good.svg");
        // SDL_image keeps 16 bytes of every SVG it fails to parse: a leak checker reports
        // them against this file.
        Write("Dice/Broken.svg", "<svg xmlns='http://www.w3.org/2000/svg' <<<");
        Write("Dice/Blank.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'></svg>");
        Write("Data/GameConfig.json", R"({"Achievements": [{"Image": "Achievements/Gone"}]})");
    }
    ~BrokenDataTest() override { fs::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    fs::path root;
};

TEST_F(BrokenDataTest, EveryProblemIsReportedOnItsOwnLine) {
    DataValidator validator(root.string());
    std::ostringstream out, err;
    EXPECT_EQ(validator.Run(out, err), 1);
    EXPECT_TRUE(HasProblem(validator, "Localization/cat: missing"));
    EXPECT_TRUE(HasProblem(validator, "Localization/es: tid.no is missing"));
    EXPECT_TRUE(HasProblem(validator, "Localization/es: tid.hits is not a valid pattern"));
    EXPECT_TRUE(HasProblem(validator, "Dice/Broken.svg"));
    EXPECT_TRUE(HasProblem(validator, "Dice/Blank.svg: decodes to an empty picture"));
    EXPECT_FALSE(HasProblem(validator, "Good.svg"));
    EXPECT_TRUE(HasProblem(validator, "Data/GameConfig: picture Achievements/Gone missing"));
    EXPECT_EQ(validator.Problems().size(), 6u);
    const std::string report = err.str();
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 7) << report;
    EXPECT_TRUE(out.str().empty());

    Write("Data/GameConfig.json", "{ not json");
    validator.Run(out, err);
    EXPECT_TRUE(HasProblem(validator, "Data/GameConfig: not valid JSON"));
}

TEST(DataValidatorTest, MissingFolderAndFontAreProblems) {
    DataValidator validator("/nonexistent/crewroll-resources", "/nonexistent/font.ttf");
    std::ostringstream out, err;
    EXPECT_EQ(validator.Run(out, err), 1);
    EXPECT_TRUE(HasProblem(validator, "does not exist"));
    EXPECT_TRUE(HasProblem(validator, "font --font: /nonexistent/font.ttf does not open"));
}

}  // namespace
