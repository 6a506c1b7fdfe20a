#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// ARGB pixels kept exactly, in tiles of kTile x kTile, each in the smallest of three forms
// that holds it: one colour a row (a vertical gradient), up to 16 colours and a 4-bit index a
// pixel (a smooth gradient seen closely), or the pixels themselves. The backdrop, a screen of
// dark gradients and a few stars, takes a tenth of its pixels' bytes this way, and a part of
// it reads back the same pixels as the whole.
//
// The encoding is a table of one 32-bit word a tile (its form in the low two bits, where its
// data starts in the words after the table above them), then the tiles' data. A view reads
// an encoding in place (a mapping of a file) once it has checked that every tile's data lies
// inside it.
class TiledPixels {
public:
    static constexpr int kTile = 16;

    // The encoding of `width` x `height` pixels whose rows start `pitch` bytes apart.
    static std::vector<uint8_t> Encode(const uint32_t* pixels, int width, int height,
                                       ptrdiff_t pitch);
    // A view of the encoding of `width` x `height` pixels that is exactly the `size` bytes at
    // `bytes` (4-byte aligned, alive as long as the view), or none when they are not one.
    static std::optional<TiledPixels> View(const uint8_t* bytes, size_t size, int width,
                                           int height);

    int width() const { return _width; }
    int height() const { return _height; }
    // The encoding's size in bytes.
    size_t size() const { return _size; }

    // Writes the `count` pixels of row `y` from column `x` (all inside) to `out`.
    void ReadRow(int x, int y, int count, uint32_t* out) const;
    // Whether every pixel is fully covered.
    bool IsOpaque() const;

private:
    enum Form : uint32_t { kRowColours = 0, kPalette = 1, kPixels = 2 };
    static constexpr int kPaletteSize = 16;
    // Indices of 4 bits, eight to a word: the words of one row of a tile.
    static constexpr int kIndexWordsPerRow = kTile / 8;

    TiledPixels(const uint32_t* words, size_t size, int width, int height);
    static size_t DataWords(Form form, int tileWidth, int tileHeight);
    int TilesAcross() const { return (_width + kTile - 1) / kTile; }
    int TileWidth(int column) const;
    int TileHeight(int row) const;

    const uint32_t* _table = nullptr;
    const uint32_t* _data = nullptr;
    size_t _size = 0;
    int _width = 0;
    int _height = 0;
};
