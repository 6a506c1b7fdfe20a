/*
 * Packs a 32-bit image into tiles: first a table with one word per tile, row by row, then the
 * tiles' data. A table word holds the form of the tile in its low two bits and, above them, where
 * its data starts, in words from the end of the table. Encode chooses a form for each tile. View
 * checks a buffer's structure once, and ReadRow and IsOpaque then follow the table without further
 * checks. A view points into the buffer it was given, which must outlive it.
 */
#include "platform/sdl/TiledPixels.h"

#include <algorithm>
#include <cstring>

// Checks nothing itself: View rejects bad sizes before the call and compares the table with the
// buffer after it. The tile counts round up, so a partly filled last row of tiles has its table
// words too.
TiledPixels::TiledPixels(const uint32_t* words, size_t size, int width, int height)
    : _size(size), _width(width), _height(height) {
    _table = words;
    _data = words + static_cast<size_t>(TilesAcross()) * ((height + kTile - 1) / kTile);
}

// The last column holds only what is left of the width, so its tiles may be narrower; TileHeight
// does the same for the last row.
int TiledPixels::TileWidth(int column) const {
    return std::min(kTile, _width - column * kTile);
}

int TiledPixels::TileHeight(int row) const {
    return std::min(kTile, _height - row * kTile);
}

// Must agree with what Encode writes, since View uses it to find where each tile's data ends. A
// palette tile spends the same number of index words on a row however narrow it is.
size_t TiledPixels::DataWords(Form form, int tileWidth, int tileHeight) {
    switch (form) {
        case kRowColours:
            return static_cast<size_t>(tileHeight);
        case kPalette:
            return kPaletteSize + static_cast<size_t>(tileHeight) * kIndexWordsPerRow;
        case kPixels:
            return static_cast<size_t>(tileWidth) * static_cast<size_t>(tileHeight);
    }
    return 0;
}

std::vector<uint8_t> TiledPixels::Encode(const uint32_t* pixels, int width, int height,
                                         ptrdiff_t pitch) {
    if (width <= 0 || height <= 0) return {};
    const int across = (width + kTile - 1) / kTile, down = (height + kTile - 1) / kTile;
    std::vector<uint32_t> table;
    std::vector<uint32_t> data;
    table.reserve(static_cast<size_t>(across) * static_cast<size_t>(down));
    // The pitch counts bytes and may include padding, so rows are reached by byte steps rather
    // than by the width.
    auto row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                 static_cast<ptrdiff_t>(y) * pitch);
    };
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const int x0 = tx * kTile, y0 = ty * kTile;
            const int w = std::min(kTile, width - x0), h = std::min(kTile, height - y0);
            bool rowsPlain = true;
            // The first form tried: if every row of the tile has one colour, one word per row is
            // enough. The scan stops at the first row with two colours.
            for (int y = y0; y < y0 + h && rowsPlain; ++y) {
                const uint32_t* line = row(y) + x0;
                rowsPlain = std::all_of(line, line + w, [&](uint32_t p) { return p == line[0]; });
            }
            uint32_t palette[kPaletteSize];
            int colours = 0;  // kPaletteSize + 1 once the tile has more
            for (int y = y0; y < y0 + h && !rowsPlain && colours <= kPaletteSize; ++y) {
                const uint32_t* line = row(y) + x0;
                for (int x = 0; x < w && colours <= kPaletteSize; ++x) {
                    if (std::find(palette, palette + colours, line[x]) != palette + colours) {
                        continue;
                    }
                    // One colour too many is counted but not stored, which ends both loops without
                    // writing past the palette.
                    if (colours < kPaletteSize) palette[colours] = line[x];
                    ++colours;
                }
            }
            // The offset is taken before the tile's data is appended. Data starting at word 5
            // gives 20, leaving the low two bits free for the form.
            table.push_back(static_cast<uint32_t>(data.size()) << 2);
            if (rowsPlain) {
                table.back() |= kRowColours;
                for (int y = y0; y < y0 + h; ++y) data.push_back(row(y)[x0]);
            } else if (colours <= kPaletteSize) {
                table.back() |= kPalette;
                // Unused entries repeat a used colour, so every entry is one the tile has.
                std::fill(palette + colours, palette + kPaletteSize, palette[0]);
                data.insert(data.end(), palette, palette + kPaletteSize);
                for (int y = y0; y < y0 + h; ++y) {
                    const uint32_t* line = row(y) + x0;
                    uint32_t words[kIndexWordsPerRow] = {};
                    for (int x = 0; x < w; ++x) {
                        const auto index = static_cast<uint32_t>(
                            std::find(palette, palette + colours, line[x]) - palette);
                        // Eight four-bit indices fill a word, lowest bits first: pixel 10 goes
                        // into word 1, shifted by 8.
                        words[x / 8] |= index << (4 * (x % 8));
                    }
                    data.insert(data.end(), words, words + kIndexWordsPerRow);
                }
            } else {
                table.back() |= kPixels;
                for (int y = y0; y < y0 + h; ++y)
                    data.insert(data.end(), row(y) + x0, row(y) + x0 + w);
            }
        }
    }
    // Words are copied in the machine's own byte order, and View reads them back the same way.
    std::vector<uint8_t> bytes((table.size() + data.size()) * 4);
    std::memcpy(bytes.data(), table.data(), table.size() * 4);
    std::memcpy(bytes.data() + table.size() * 4, data.data(), data.size() * 4);
    return bytes;
}

std::optional<TiledPixels> TiledPixels::View(const uint8_t* bytes, size_t size, int width,
                                             int height) {
    // The bytes are read in place as 32-bit words, so their address has to be aligned for that and
    // their size a multiple of four.
    if (!bytes || width <= 0 || height <= 0 || size % 4 != 0 ||
        reinterpret_cast<uintptr_t>(bytes) % alignof(uint32_t) != 0) {
        return std::nullopt;
    }
    TiledPixels view(reinterpret_cast<const uint32_t*>(bytes), size, width, height);
    const int across = view.TilesAcross(), down = (height + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(across) * static_cast<size_t>(down);
    // Has to come before the table is read, and it keeps the subtraction below from wrapping
    // round.
    if (size / 4 < tiles) return std::nullopt;
    const size_t dataWords = size / 4 - tiles;
    size_t end = 0;  // of the last tile's data: the encoding ends there
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const uint32_t entry = view._table[static_cast<size_t>(ty) * across + tx];
            const auto form = static_cast<Form>(entry & 3u);
            if (form != kRowColours && form != kPalette && form != kPixels) return std::nullopt;
            const size_t start = entry >> 2;
            const size_t words = DataWords(form, view.TileWidth(tx), view.TileHeight(ty));
            // Comparing with what remains after `start` avoids a sum that could overflow. With 100
            // data words, a tile of 8 starting at 96 is refused, as only 4 remain.
            if (start > dataWords || words > dataWords - start) return std::nullopt;
            end = std::max(end, start + words);
        }
    }
    // Words left over after the last tile's data mean that the size does not match the encoding.
    if (end != dataWords) return std::nullopt;
    return view;
}

// Copies `count` pixels of row `y` from column `x` on, tile by tile. The stretch must lie inside
// the image, as nothing here checks it.
void TiledPixels::ReadRow(int x, int y, int count, uint32_t* out) const {
    // A row of a tile's indices is one 64-bit run, read four bits at a time.
    static_assert(kIndexWordsPerRow == 2);
    const int inTile = y % kTile;
    const uint32_t* entries = _table + static_cast<size_t>(y / kTile) * TilesAcross();
    int tx = x / kTile, from = x % kTile;
    while (count > 0) {
        const int tileWidth = TileWidth(tx);
        const int n = std::min(count, tileWidth - from);
        const uint32_t entry = entries[tx];
        const uint32_t* data = _data + (entry >> 2);
        switch (static_cast<Form>(entry & 3u)) {
            case kRowColours: {
                const uint32_t colour = data[inTile];
                for (int i = 0; i < n; ++i) out[i] = colour;
                break;
            }
            case kPalette: {
                const uint32_t* indices = data + kPaletteSize + inTile * kIndexWordsPerRow;
                // The shift drops the indices to the left of the first pixel wanted: starting at
                // column 3 of the tile skips 12 bits.
                uint64_t bits = (indices[0] | uint64_t{indices[1]} << 32) >> (4 * from);
                for (int i = 0; i < n; ++i, bits >>= 4) out[i] = data[bits & 15u];
                break;
            }
            case kPixels:
                // Rows of this form are as long as the tile is wide, so a narrow last column has a
                // shorter step from row to row.
                std::memcpy(out, data + static_cast<ptrdiff_t>(inTile) * tileWidth + from,
                            static_cast<size_t>(n) * 4);
                break;
        }
        out += n;
        count -= n;
        ++tx;
        // Only the first tile can be entered part way along its row.
        from = 0;
    }
}

// Looks at the stored colours instead of unpacking each pixel, and stops at the first whose top
// byte, the alpha, is not 255. Palette indices are left out because they are not colours.
bool TiledPixels::IsOpaque() const {
    const int across = TilesAcross(), down = (_height + kTile - 1) / kTile;
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const uint32_t entry = _table[static_cast<size_t>(ty) * across + tx];
            const auto form = static_cast<Form>(entry & 3u);
            // A palette's every entry is a colour of its tile, so its entries tell.
            const size_t words =
                form == kPalette ? kPaletteSize : DataWords(form, TileWidth(tx), TileHeight(ty));
            const uint32_t* data = _data + (entry >> 2);
            for (size_t i = 0; i < words; ++i) {
                if ((data[i] & 0xFF000000u) != 0xFF000000u) return false;
            }
        }
    }
    return true;
}
