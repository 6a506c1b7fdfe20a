#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/MappedFile.h"

// A mapped file shows the bytes it held when opened, whatever happens to the path later, and
// anything but a non-empty regular file within the size asked for is refused without waiting.
namespace {

class MappedFileTest : public ::testing::Test {
protected:
    MappedFileTest()
        : folder(std::filesystem::temp_directory_path() /
                 ("crewroll-mapped-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~MappedFileTest() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    static std::string Bytes(const MappedFile& file) {
        return {reinterpret_cast<const char*>(file.data()), file.size()};
    }

    std::filesystem::path folder;
};

TEST_F(MappedFileTest, KeepsWhatTheFileHeldWhenOpened) {
    const std::string path = Write("file", "first bytes");
    auto file = MappedFile::Open(path, 100);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsMapped());
    // Replaced the way the game rewrites its files, then removed.
    std::filesystem::rename(Write("other", "other bytes, longer"), path);
    EXPECT_EQ(Bytes(*file), "first bytes");
    std::filesystem::remove(path);
    EXPECT_EQ(Bytes(*file), "first bytes");
}

TEST_F(MappedFileTest, RefusesWhatIsNotAFileOfBytesWithinTheSize) {
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string what, path;
        size_t maxBytes;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", (folder / "none").string(), 100, "cannot open"},
        {"empty", Write("empty", ""), 100, "empty"},
        {"too large", Write("large", std::string(101, 'x')), 100, "more than the 100"},
        {"a folder", folder.string(), 100, "a folder"},
        {"a FIFO", fifo, 100, "a FIFO"},  // refused, not waited on
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(MappedFile::Open(c.path, c.maxBytes, &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_NE(MappedFile::Open(Write("exact", std::string(100, 'x')), 100), nullptr);
}

}  // namespace
