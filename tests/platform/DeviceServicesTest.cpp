/*
 * Checks the services between the game and the device: the seeded random generator, the settings
 * kept as JSON, the data folder with the whole-file writes beneath it, and the check on resource
 * paths. Each file test works in a TempDir of its own and puts obstacles in the way, such as
 * folders, FIFOs, links and oversized files. The rule behind them is that a refusal is reported by
 * return value, error text or log and leaves what stood at the path as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/DiskDataFolder.h"
#include "platform/IResources.h"
#include "platform/JsonFilePreferences.h"
#include "platform/Log.h"
#include "platform/SeededRandom.h"

namespace {

namespace fs = std::filesystem;

// A folder that lives as long as the object, so it is removed even when a failed ASSERT leaves the
// test early. It must be made while a test is running, since current_test_info() is null
// otherwise, and only once per test: a second one would get the same path and wipe the first.
class TempDir {
public:
    TempDir() {
        path =
            fs::temp_directory_path() /
            ("crewroll-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same seed may have left behind.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

TEST(SeededRandom, StateRoundTripRepeatsTheSameDraws) {
    SeededRandom a(42);
    // Moves the generator away from the state its seed gave, so the saved state is not one that a
    // fresh generator would have.
    for (int i = 0; i < 10; ++i) a.NextUInt();
    RandomState saved = a.GetState();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(a.Range(0, 6));
    // A different seed, so equal draws can only come from the restored state.
    SeededRandom b(7);
    b.SetState(saved);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(b.Range(0, 6));
    EXPECT_EQ(first, second);
    // Equal states show that both generators also used up the same amount of randomness, which
    // equal draws alone would not prove.
    EXPECT_EQ(a.GetState(), b.GetState());
}

TEST(SeededRandom, RangesStayInTheirBounds) {
    SeededRandom r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);  // the upper bound is exclusive
        seen.insert(v);
        float f = r.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        // Unlike the integer range, the float range may return its upper bound.
        ASSERT_LE(f, 2.5f);
    }
    // Each of the six values must turn up in 2000 draws, so a range that never reaches 0 or 5
    // fails.
    EXPECT_EQ(seen.size(), 6u);
    // An empty or reversed range gives its lower argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    // The widest range: its span of 4294967295 does not fit in a signed 32-bit int.
    EXPECT_GE(r.Range(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(SeededRandom, AllZeroStateIsRepaired) {
    SeededRandom r(3);
    // Four zero words must not be taken over as they are: the next draw is expected to be
    // non-zero.
    r.SetState({0, 0, 0, 0});
    EXPECT_NE(r.NextUInt(), 0u);
}

// A settings file in a fresh folder, and a log that keeps what it is told.
class JsonFilePreferencesTest : public ::testing::Test {
protected:
    // Captured lines are what the tests search.
    JsonFilePreferencesTest() {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
    }
    // Must stay declared before `file`, whose initialiser reads its path; members are initialised
    // in the order of declaration.
    TempDir dir;
    std::string file = (dir.path / "settings.json").string();
    Log log;
};

TEST_F(JsonFilePreferencesTest, SurvivesARestartAndIgnoresABrokenFile) {
    {
        JsonFilePreferences prefs(file, log);
        prefs.SetInt("MusicActive", 0);
        prefs.SetString("Language", "cat");
        prefs.Flush();
    }
    {
        // The first object is gone by now, so these values can only come from the file.
        JsonFilePreferences prefs(file, log);
        EXPECT_EQ(prefs.GetInt("MusicActive", 1), 0);
        EXPECT_EQ(prefs.GetString("Language"), "cat");
    }
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // next object reads it.
    std::ofstream(file) << "{ not json";
    JsonFilePreferences broken(file, log);
    EXPECT_FALSE(broken.HasKey("MusicActive"));
    EXPECT_TRUE(log.HasCaptured("broken"));
    // Valid JSON with unusable values: 99999999999 is above the int limit of 2147483647 and an
    // array is no setting. Such keys are dropped one by one while Donations is kept.
    std::ofstream(file) << R"({"Difficulty": 99999999999, "Debug": [1], "Donations": 3})";
    JsonFilePreferences odd(file, log);
    EXPECT_FALSE(odd.HasKey("Difficulty"));
    EXPECT_FALSE(odd.HasKey("Debug"));
    EXPECT_EQ(odd.GetInt("Donations", 0), 3);
    // A file far larger than any settings is refused unread.
    std::filesystem::resize_file(file, JsonFilePreferences::kMaxFileBytes + 1);
    JsonFilePreferences huge(file, log);
    EXPECT_FALSE(huge.HasKey("Donations"));
    // A different message from the "broken" one above: the file was refused for its size, not for
    // its contents.
    EXPECT_TRUE(log.HasCaptured("cannot be read"));
}

// Read in binary mode, so bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts lines, not occurrences, so a line that holds the fragment twice counts once.
int LinesWith(const Log& log, std::string_view fragment) {
    int count = 0;
    for (const std::string& line : log.Captured())
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

// Tests run as root in CI, where permission bits do not stop a read; a folder, a FIFO and a
// file over the size cap in the settings file's place cannot be read by anyone, and a file
// without read permission is tried too when the tests do not run as root.
TEST_F(JsonFilePreferencesTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    struct Case {
        const char* what;
        std::function<bool()> make;  // false: not possible here
    };
    const std::string held = R"({"MusicActive": 0, "Language": "cat"})";
    const Case cases[] = {
        {"a folder", [&] { return fs::create_directory(file); }},
        {"a FIFO", [&] { return ::mkfifo(file.c_str(), 0600) == 0; }},
        {"a file over the cap",
         [&] {
             std::ofstream(file) << held;
             fs::resize_file(file, JsonFilePreferences::kMaxFileBytes + 1);
             return true;
         }},
        {"a file without read permission",
         [&] {
             std::ofstream(file) << held;
             fs::permissions(file, fs::perms::owner_write);
             return ::geteuid() != 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier case may have left a folder, a FIFO or a file here; remove_all clears each
        // of them.
        fs::remove_all(file);
        log.ClearCaptured();
        if (!c.make()) continue;
        // Asks for the type without opening the path, as opening a FIFO for reading would block.
        const auto before = fs::symlink_status(file).type();
        const std::string bytes = before == fs::file_type::regular ? Contents(file) : "";
        {
            JsonFilePreferences prefs(file, log);
            EXPECT_FALSE(prefs.Persistent());
            prefs.SetInt("SoundActive", 0);
            prefs.Flush();
            // A second change and flush, so the single log line expected below proves that the
            // warning is not repeated with each flush.
            prefs.SetInt("Debug", 1);
            prefs.Flush();
            EXPECT_EQ(prefs.GetInt("SoundActive", 1), 0);  // the run keeps its settings
        }
        EXPECT_EQ(LinesWith(log, "kept in memory only"), 1);
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        if (before == fs::file_type::regular) {
            fs::permissions(file, fs::perms::owner_all);
            EXPECT_EQ(Contents(file), bytes);
        }
        // No temporary file either: the flushes must not even begin a write.
        EXPECT_FALSE(fs::exists(file + ".tmp"));
    }
}

TEST_F(JsonFilePreferencesTest, AFileThatDoesNotParseIsMovedAsideBeforeTheFirstWrite) {
    // Cut off in the middle of a string, as a write that was interrupted would leave it.
    const std::string broken = "{\"MusicActive\": 0, \"Language\": \"ca";
    std::ofstream(file) << broken;
    JsonFilePreferences prefs(file, log);
    // A file that can be read but not parsed does not switch saving off, unlike one that cannot be
    // read at all.
    EXPECT_TRUE(prefs.Persistent());
    EXPECT_FALSE(prefs.HasKey("MusicActive"));
    EXPECT_EQ(Contents(file), broken);  // reading alone changes nothing
    EXPECT_TRUE(prefs.BrokenCopy().empty());

    prefs.SetInt("SoundActive", 0);
    prefs.Flush();
    const std::string copy = prefs.BrokenCopy();
    // The copy's name starts with the file's own name, so it lies beside it; the rest of the name
    // varies.
    ASSERT_TRUE(copy.starts_with(file + ".broken-")) << copy;
    EXPECT_EQ(Contents(copy), broken);
    EXPECT_EQ(LinesWith(log, copy), 1);
    prefs.SetInt("Debug", 1);
    prefs.Flush();
    EXPECT_EQ(prefs.BrokenCopy(), copy);  // moved once
    JsonFilePreferences reloaded(file, log);
    EXPECT_EQ(reloaded.GetInt("SoundActive", 1), 0);
    EXPECT_EQ(reloaded.GetInt("Debug", 0), 1);

    // A second broken file of the same second gets a name of its own.
    std::ofstream(file) << "[]";
    JsonFilePreferences again(file, log);
    // Flushing without any change is enough to move the broken file aside.
    again.Flush();
    EXPECT_NE(again.BrokenCopy(), copy);
    EXPECT_EQ(Contents(again.BrokenCopy()), "[]");
    // The earlier copy must survive: a second move must not replace the first.
    EXPECT_EQ(Contents(copy), broken);
}

// Writing never throws: text that is not valid UTF-8 is stored with replacement characters
// and the other settings are kept.
TEST_F(JsonFilePreferencesTest, TextThatIsNotUtf8IsReplacedAndTheRestKept) {
    {
        JsonFilePreferences prefs(file, log);
        prefs.SetInt("MusicActive", 0);
        // The bytes FF and FE occur nowhere in valid UTF-8.
        prefs.SetString("Language", "es\xff\xfe");
        EXPECT_NO_THROW(prefs.Flush());
        EXPECT_TRUE(log.HasCaptured("Setting Language is not valid UTF-8 text"));
    }
    JsonFilePreferences reloaded(file, log);
    EXPECT_EQ(reloaded.GetInt("MusicActive", 1), 0);
    // Each bad byte becomes U+FFFD, which is EF BF BD in UTF-8, so two bytes turn into six and the
    // letters before them stay.
    EXPECT_EQ(reloaded.GetString("Language"), "es\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(DiskDataFolder, WritesWholeFilesAndRefusesNamesOutsideTheFolder) {
    TempDir dir;
    Log log;
    log.SetCapture(true);
    log.SetStderrThreshold(Log::Level::Error);
    // The folder "data" does not exist yet, so the first write also shows that it gets created.
    DiskDataFolder folder((dir.path / "data").string(), log);
    ASSERT_TRUE(folder.Write("/game.save", {1, 2, 3}));
    ASSERT_TRUE(folder.Write("/game.save", {9}));  // replaced whole, never appended
    EXPECT_EQ(*folder.Read("/game.save"), (std::vector<uint8_t>{9}));
    EXPECT_FALSE(fs::exists(dir.path / "data" / "game.save.tmp"));
    // Parent steps, separators inside the name and the empty name are refused, and a backslash
    // counts as a separator on every platform. Only the leading slash of "/game.save" is accepted.
    for (const char* bad : {"../escape", "/../../etc/passwd", "a/b", "", "..", "a\\b"}) {
        EXPECT_FALSE(folder.Write(bad, {1})) << bad;
        EXPECT_FALSE(folder.Read(bad).has_value()) << bad;
    }
    EXPECT_TRUE(folder.Delete("/game.save"));
    EXPECT_FALSE(folder.Exists("/game.save"));
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileIntact) {
    TempDir dir;
    std::string file = (dir.path / "record.save").string();
    ASSERT_TRUE(AtomicFile::Write(file, {1, 2, 3}));
    // The temporary file cannot be made where a folder of that name stands.
    fs::create_directories(file + ".tmp");
    std::string error;
    // The error argument is optional, as the first write shows; when given, it must be filled on
    // failure.
    EXPECT_FALSE(AtomicFile::Write(file, {7, 7}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(*AtomicFile::Read(file), (std::vector<uint8_t>{1, 2, 3}));
}

// Something other than a file in a record's place (a FIFO would block every read) is refused
// at once and left as it is, and so is a link to one.
TEST(AtomicFile, AFifoAFolderOrADeviceInAFilesPlaceIsRefusedAndKept) {
    TempDir dir;
    const std::string fifo = (dir.path / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir.path / "folder");
    fs::create_symlink(fifo, dir.path / "to-fifo");
    // A write to /dev/null would succeed and lose the data, and a read would look like an empty
    // file, so the type has to be checked before either.
    fs::create_symlink("/dev/null", dir.path / "to-device");
    for (const char* name : {"fifo", "folder", "to-fifo", "to-device"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir.path / name).string();
        // symlink_status describes the link itself and not its target, so a link replaced by a
        // regular file would be noticed.
        const auto before = fs::symlink_status(path).type();
        std::string error;
        EXPECT_EQ(AtomicFile::Read(path, AtomicFile::kNoLimit, &error), std::nullopt);
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        // Emptied so that the text left by the read cannot satisfy the check on the write.
        error.clear();
        EXPECT_FALSE(AtomicFile::Write(path, {1, 2}, &error));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(path).type(), before);
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));

    Log log;
    log.SetCapture(true);
    log.SetStderrThreshold(static_cast<Log::Level>(100));
    DiskDataFolder folder(dir.path.string(), log);
    // For the data folder a FIFO does not count as an existing file, and Delete must leave it in
    // place, which is checked again at the end.
    EXPECT_FALSE(folder.Exists("/fifo"));
    EXPECT_FALSE(folder.Delete("/fifo"));
    EXPECT_FALSE(folder.Write("/to-device", {1}));
    EXPECT_TRUE(log.HasCaptured("Could not write " + (dir.path / "to-device").string() +
                                ": the path is a link to a device, not a regular file"));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(dir.path / "to-device"));
}

TEST(AtomicFile, AWriteNeverFollowsALinkInPlaceOfItsTemporaryFile) {
    TempDir dir;
    const std::string other = (dir.path / "other").string();
    std::ofstream(other) << "keep";
    const std::string file = (dir.path / "record.save").string();
    // The link has the very name that the write uses for its temporary file; writing through it
    // would destroy the contents of `other`.
    fs::create_symlink(other, file + ".tmp");
    // The write must still succeed: a link in that place is no reason to refuse, unlike the folder
    // in the earlier test.
    ASSERT_TRUE(AtomicFile::Write(file, {5}));
    EXPECT_EQ(*AtomicFile::Read(file), (std::vector<uint8_t>{5}));
    EXPECT_EQ(Contents(other), "keep");
}

TEST(DiskDataFolder, TheTemporaryFilesOfKilledWritesAreRemovedAtStart) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    std::ofstream(data / "game.save") << "old";
    // Stands for a write that was killed halfway: its text must be dropped and never take the
    // place of the finished save beside it.
    std::ofstream(data / "game.save.tmp") << "half";
    std::ofstream(data / "highscore.save.tmp") << "half";
    std::ofstream(data / "notes.txt") << "mine";
    Log log;
    log.SetCapture(true);
    log.SetStderrThreshold(Log::Level::Error);
    // Constructing the folder is all it takes; no read or write is needed to start the cleaning.
    DiskDataFolder folder(data.string(), log);
    EXPECT_FALSE(fs::exists(data / "game.save.tmp"));
    EXPECT_FALSE(fs::exists(data / "highscore.save.tmp"));
    EXPECT_EQ(Contents((data / "game.save").string()), "old");
    // A name without the temporary ending is left alone.
    EXPECT_EQ(Contents((data / "notes.txt").string()), "mine");
}

TEST(AtomicFile, AReadRefusesAFileLargerThanItsCapUnread) {
    TempDir dir;
    const std::string file = (dir.path / "record.save").string();
    ASSERT_TRUE(AtomicFile::Write(file, {1, 2, 3, 4}));
    // The cap is inclusive: four bytes pass a cap of 4 and are refused at 3.
    EXPECT_EQ(AtomicFile::Read(file, 4)->size(), 4u);
    std::string error;
    EXPECT_EQ(AtomicFile::Read(file, 3, &error), std::nullopt);
    EXPECT_NE(error.find("4 bytes"), std::string::npos) << error;

    // A sparse file of 200 MB: refused at once, and left as it is.
    constexpr uintmax_t kHuge = 200u << 20;
    fs::resize_file(file, kHuge);
    Log log;
    log.SetCapture(true);
    log.SetStderrThreshold(Log::Level::Error);
    DiskDataFolder folder(dir.path.string(), log);
    error.clear();
    // No cap is passed here, so the refusal comes from the data folder's own limit.
    EXPECT_EQ(folder.Read("/record.save", &error), std::nullopt);
    EXPECT_NE(error.find(std::to_string(kHuge) + " bytes"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(file), kHuge);
}

TEST(IResources, PathsCannotLeaveTheResourceFolder) {
    for (const char* good : {"Localization/en", "DieFaces/Tactical", "Data/GameConfig"}) {
        EXPECT_TRUE(IResources::IsSafePath(good)) << good;
    }
    // Covers a parent step at the start and in the middle, an absolute path, the empty path, an
    // empty segment, a backslash and a single-dot segment. "./x" would stay inside the folder and
    // is refused all the same.
    for (const char* bad :
         {"../secret", "Localization/../../x", "/etc/passwd", "", "a//b", "a\\b", "./x"}) {
        EXPECT_FALSE(IResources::IsSafePath(bad)) << bad;
    }
}

}  // namespace
