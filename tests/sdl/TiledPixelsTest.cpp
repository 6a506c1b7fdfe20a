/*
 * Encodes 32-bit pictures into tiled bytes and checks what a view on those bytes gives back. Mixed
 * draws a repeatable picture whose three bands call for different kinds of tile, and Encode turns
 * it into bytes. View then either accepts the bytes for a given width and height or returns
 * nothing, and an accepted view is asked for rows, its size and its opacity.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/TiledPixels.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Row by row from the top: At(3, 2) in a 40-wide image reads index 83. The cast comes before
    // the multiplication so that the index is computed in size_t, not int.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A picture with all three kinds of tile: a vertical gradient across the top, a smooth
// two-colour blend in the middle, noise at the bottom; sizes that leave partial edge tiles.
Image Mixed(int width, int height, uint32_t alpha = 0xFF000000u) {
    Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t colour = 0;
            if (y < height / 3) {
                colour = static_cast<uint32_t>(y) * 0x010203u;
            } else if (y < 2 * height / 3) {
                // Patches of 0x102030, 0x202040 and 0x302050; the second lies halfway between the
                // other two.
                colour = ((x / 5 + y / 7) % 3) * 0x100010u + 0x102030u;
            } else {
                // The mask clears the top byte, which belongs to the alpha parameter alone.
                colour = random() & 0xFFFFFFu;
            }
            image.pixels[static_cast<size_t>(y) * width + x] = alpha | colour;
        }
    }
    return image;
}

std::vector<uint8_t> Encode(const Image& image) {
    // The last argument is the length of a row in bytes, at four bytes a pixel.
    return TiledPixels::Encode(image.pixels.data(), image.width, image.height, image.width * 4);
}

TEST(TiledPixelsTest, ReadsBackEveryRunOfEveryRowExactly) {
    for (auto [width, height] : {std::pair{16, 16}, {1, 1}, {37, 50}, {300, 97}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Image image = Mixed(width, height);
        const std::vector<uint8_t> bytes = Encode(image);
        const auto tiles = TiledPixels::View(bytes.data(), bytes.size(), width, height);
        ASSERT_TRUE(tiles.has_value());
        EXPECT_EQ(tiles->size(), bytes.size());
        std::vector<uint32_t> row(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            tiles->ReadRow(0, y, width, row.data());
            ASSERT_EQ(0, std::memcmp(row.data(), &image.pixels[static_cast<size_t>(y) * width],
                                     row.size() * 4))
                << "row " << y;
        }
        // Runs that start and end inside tiles, as the parts of a partial redraw do.
        for (auto [x, count] : {std::pair{width / 3, width / 2}, {width - 1, 1}, {0, 1}}) {
            // In the 1 x 1 picture width / 2 is 0, which leaves no run to read. For 300 pixels the
            // first run starts at 100 and takes 150.
            if (count <= 0) continue;
            const int y = height / 2;
            tiles->ReadRow(x, y, count, row.data());
            for (int i = 0; i < count; ++i) ASSERT_EQ(row[i], image.At(x + i, y)) << x + i;
        }
    }
}

TEST(TiledPixelsTest, GradientsTakeAFractionOfTheirPixelsBytes) {
    Image gradient{256, 256, std::vector<uint32_t>(256 * 256)};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Rows of one colour, and a soft diagonal of a few colours a tile.
            const uint32_t glow = x > 128 ? static_cast<uint32_t>((x + y) / 12) : 0;
            gradient.pixels[static_cast<size_t>(y) * 256 + x] =
                0xFF000000u | static_cast<uint32_t>(y / 3) * 0x010101u | glow << 16;
        }
    }
    // The pixels take 262144 bytes, so the encoding has to stay below 65536, one byte a pixel.
    EXPECT_LT(Encode(gradient).size(), gradient.pixels.size() * 4 / 4);
}

TEST(TiledPixelsTest, TellsWhetherEveryPixelIsCovered) {
    Image image = Mixed(40, 40);
    std::vector<uint8_t> bytes = Encode(image);
    EXPECT_TRUE(TiledPixels::View(bytes.data(), bytes.size(), 40, 40)->IsOpaque());
    // One pixel short of full cover, in each kind of tile.
    for (auto [x, y] : {std::pair{3, 2}, {20, 20}, {39, 39}}) {
        Image holed = image;
        holed.pixels[static_cast<size_t>(y) * 40 + x] &= 0x00FFFFFFu;
        bytes = Encode(holed);
        EXPECT_FALSE(TiledPixels::View(bytes.data(), bytes.size(), 40, 40)->IsOpaque())
            << x << "," << y;
    }
}

TEST(TiledPixelsTest, RefusesBytesThatAreNotAnEncodingOfThatSize) {
    const Image image = Mixed(40, 40);
    const std::vector<uint8_t> bytes = Encode(image);
    // The untouched bytes must pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(TiledPixels::View(bytes.data(), bytes.size(), 40, 40));
    EXPECT_FALSE(TiledPixels::View(bytes.data(), bytes.size() - 4, 40, 40)) << "cut short";
    EXPECT_FALSE(TiledPixels::View(bytes.data(), bytes.size() - 1, 40, 40)) << "not in words";
    EXPECT_FALSE(TiledPixels::View(bytes.data(), bytes.size(), 400, 400)) << "another size";
    EXPECT_FALSE(TiledPixels::View(bytes.data(), 0, 40, 40));
    EXPECT_FALSE(TiledPixels::View(nullptr, 16, 1, 1));
    std::vector<uint8_t> broken = bytes;
    const uint32_t unknownForm = 3, pastTheEnd = 0xFFFFFFF0u | 2u;
    for (uint32_t entry : {unknownForm, pastTheEnd}) {
        // Overwrites only the second 32-bit word. The next value replaces this one, so each
        // refusal comes from a single bad entry.
        std::memcpy(broken.data() + 4, &entry, 4);
        EXPECT_FALSE(TiledPixels::View(broken.data(), broken.size(), 40, 40)) << entry;
    }
}

}  // namespace
