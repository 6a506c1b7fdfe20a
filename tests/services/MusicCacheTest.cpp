/*
 * Stores a generated run of samples through the cache, loads it back and compares, then puts
 * damaged, foreign or special files in its place. Each test works in a folder that the fixture
 * empties beforehand and removes afterwards. The captured log shows whether a load was silent or
 * reported the file as not usable, and a following store has to make the cache work again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "services/MusicCache.h"

// The music kept between runs is only used when the file is exactly what this version wrote;
// anything else is ignored (with one diagnostic) and replaced by the next store.
namespace {

class MusicCacheTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side apart. The
    // samples climb in steps of 37 from -9000 to 999 * 37 - 9000 = 27963, so they fit 16 bits
    // without wrapping and no two are equal.
    MusicCacheTest()
        : folder((std::filesystem::temp_directory_path() /
                  ("crewroll-music-cache-" + std::to_string(::getpid())))
                     .string()),
          cache(folder, &log) {
        log.SetCapture(true);
        log.SetStderrThreshold(Log::Level::Error);
        std::filesystem::remove_all(folder);
        for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<int16_t>(i * 37 - 9000));
    }
    ~MusicCacheTest() override { std::filesystem::remove_all(folder); }

    std::string Bytes() {
        std::ifstream in(cache.File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Write(const std::string& bytes) { return Write(cache.File(), bytes); }
    static std::string Write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }

    // The cache is constructed from the folder and the log's address, so both have to be declared
    // before it.
    Log log;
    std::string folder;
    MusicCache cache;
    std::vector<int16_t> samples;
};

TEST_F(MusicCacheTest, KeepsTheSamplesAsMade) {
    EXPECT_TRUE(cache.Load().empty()) << "nothing kept yet";
    cache.Store(samples);
    SampleData loaded = cache.Load();
    EXPECT_FALSE(loaded.InMemory()) << "streamed from the file as it plays";
    EXPECT_EQ(loaded.ReadAll(), samples);
    EXPECT_TRUE(log.Captured().empty());
    // Without a folder nothing is kept or read.
    MusicCache nowhere("", &log);
    nowhere.Store(samples);
    EXPECT_TRUE(nowhere.Load().empty());
}

TEST_F(MusicCacheTest, SamplesLoadedStayAsCheckedWhenTheFileChangesAfterwards) {
    cache.Store(samples);
    SampleData loaded = cache.Load();
    ASSERT_EQ(loaded.size(), samples.size());
    // Replaced by another store (of other samples), then by a broken file, then removed.
    std::vector<int16_t> others(samples.size() / 2, 7);
    cache.Store(others);
    // The broken file is written beside the real one and renamed over it, so the file already
    // there is replaced as a whole and not overwritten in place.
    std::filesystem::rename(Write(cache.File() + ".cut", Bytes().substr(0, 30)), cache.File());
    std::filesystem::remove(cache.File());
    EXPECT_EQ(loaded.ReadAll(), samples);
}

TEST_F(MusicCacheTest, AFifoInTheFilesPlaceIsIgnoredWithoutWaiting) {
    std::filesystem::create_directories(folder);
    // Opening a FIFO for reading normally waits until a writer appears. None ever does here, so a
    // load that waited would hang the test.
    ASSERT_EQ(::mkfifo(cache.File().c_str(), 0600), 0);
    EXPECT_TRUE(cache.Load().empty());
    EXPECT_TRUE(log.HasCaptured("not usable"));
    cache.Store(samples);
    EXPECT_EQ(cache.Load().size(), samples.size());
}

TEST_F(MusicCacheTest, ABrokenOrForeignFileIsIgnoredThenReplaced) {
    cache.Store(samples);
    const std::string good = Bytes();
    struct Case {
        const char* what;
        std::function<std::string(std::string)> spoil;
    };
    // Each case spoils a fresh copy of the good bytes. The single-byte edits hit one header field
    // each: the version at offset 8, the sample rate at 12 and the sample count at 20.
    const Case cases[] = {
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"a byte too many", [](std::string b) { return b + '\0'; }},
        {"only the header", [](std::string b) { return b.substr(0, 24); }},
        {"empty", [](std::string) { return std::string(); }},
        {"another format", [](std::string b) { return b.replace(0, 8, "RIFFWAVE"); }},
        {"another version", [](std::string b) { return b.replace(8, 1, 1, '\x7f'); }},
        {"another sample rate", [](std::string b) { return b.replace(12, 1, 1, '\x11'); }},
        {"a count that does not match", [](std::string b) { return b.replace(20, 1, 1, 'x'); }},
    };
    for (const Case& c : cases) {
        Write(c.spoil(good));
        log.ClearCaptured();
        EXPECT_TRUE(cache.Load().empty()) << c.what;
        EXPECT_TRUE(log.HasCaptured("not usable")) << c.what;
        // Storing over the spoiled file must restore it, which also gives the next case a working
        // cache to start from.
        cache.Store(samples);
        ASSERT_EQ(cache.Load().size(), samples.size()) << c.what;
    }
}

}  // namespace
