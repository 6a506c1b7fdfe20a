#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/TextLayout.h"

class Log;
typedef struct _TTF_Font TTF_Font;

// The game's two typefaces through SDL2_ttf, each opened once and set to the pixel size asked
// for: a face opened anew for every size would be read and analysed for hinting anew, which
// cost the first frame about a millisecond a size. The files are opened where the DejaVu package
// puts them, else found through fontconfig (DejaVu Sans and DejaVu Sans Bold), or given (--font
// FILE, whose bold is synthesised). Without any usable font the library is not ready and no text is
// drawn; the game goes on.
class FontLibrary : public ITextMeasure {
public:
    static constexpr const char* kRegularPattern = "DejaVu Sans";
    static constexpr const char* kBoldPattern = "DejaVu Sans:bold";
    // Where fonts-dejavu-core puts the two faces; fontconfig is asked only when they are not
    // there.
    static constexpr const char* kInstalledRegularFile =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kInstalledBoldFile =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kMaxPixelSize = 512;

    FontLibrary(Log& log, const std::string& fontFile = {});
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool IsReady() const { return !_regularFile.empty(); }
    const std::string& RegularFile() const { return _regularFile; }
    const std::string& BoldFile() const { return _boldFile; }

    // The font at `pixelSize` (clamped to 1..kMaxPixelSize); null when it has no such size.
    // It is at that size until the next call asks for another.
    TTF_Font* Get(int pixelSize, bool bold);

    int TextWidth(std::string_view text, bool bold, int pixelSize) override;
    int LineHeight(int pixelSize) override;

    // The file that fontconfig gives for `pattern` ("DejaVu Sans:bold"); nothing when it
    // finds none. `exactFamily` is set to whether the family is the one asked for.
    static std::optional<std::string> FindWithFontconfig(const std::string& pattern,
                                                         bool& exactFamily);

private:
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };
    using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;
    struct Face {
        FontHandle font;
        int pixelSize = 0;  // the size it is set to; 0 when unknown
    };
    static constexpr int kFirstPixelSize = 16;

    // Opens both faces; false, keeping what was there, when either does not open.
    bool Open(const std::string& regularFile, const std::string& boldFile, bool syntheticBold);

    Log& _log;
    bool _ttfStarted = false;
    bool _syntheticBold = false;
    std::string _regularFile;
    std::string _boldFile;
    Face _faces[2];  // regular, bold
    bool _reportedSizeFailure = false;
};
