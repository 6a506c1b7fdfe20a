#include "services/MusicCache.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/Log.h"
#include "platform/ReadOnlyFile.h"
#include "services/SoundSynthesizer.h"

namespace {

constexpr char kMagic[8] = {'C', 'R', 'M', 'U', 'S', 'I', 'C', '1'};
// Far above the loop's length: a larger count is not one this cache wrote.
constexpr uint32_t kMaxSamples = 64u << 20;

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t sampleRate;
    uint32_t channels;
    uint32_t sampleCount;
};

Header Expected(uint32_t sampleCount) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = SoundSynthesizer::kVersion;
    header.sampleRate = SoundSynthesizer::kSampleRate;
    header.channels = SoundSynthesizer::kChannels;
    header.sampleCount = sampleCount;
    return header;
}

}  // namespace

MusicCache::MusicCache(std::string folder, Log* log) : _folder(std::move(folder)), _log(log) {}

std::string MusicCache::File() const {
    return _folder + "/music-v" + std::to_string(SoundSynthesizer::kVersion) + ".pcm";
}

SampleData MusicCache::Load() const {
    if (_folder.empty()) return {};
    const std::string file = File();
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return {};
    // The samples are streamed from the file as they play (a few kilobytes held, not the
    // track), from the opening whose header was checked: a file replaced meanwhile is not
    // seen, and one cut short in place plays as silence.
    std::shared_ptr<const ReadOnlyFile> opened =
        ReadOnlyFile::Open(file, sizeof(Header) + size_t{kMaxSamples} * sizeof(int16_t));
    Header header{};
    const bool read = opened && opened->ReadAt(0, &header, sizeof header);
    Header expected = Expected(header.sampleCount);
    bool valid = read && std::memcmp(&header, &expected, sizeof header) == 0 &&
                 header.sampleCount > 0 && header.sampleCount <= kMaxSamples &&
                 opened->size() == sizeof header + size_t{header.sampleCount} * sizeof(int16_t);
    if (!valid) {
        if (_log) _log->Info("The cached music " + file + " is not usable; it is made again");
        return {};
    }
    return SampleData(opened, sizeof header, header.sampleCount);
}

void MusicCache::Store(const std::vector<int16_t>& samples) const {
    if (_folder.empty() || samples.empty() || samples.size() > kMaxSamples) return;
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    const std::string file = File();
    // Written beside it and renamed over it, so that a reader never sees half a file.
    const std::string partial = file + "." + std::to_string(::getpid()) + ".partial";
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        Header header = Expected(static_cast<uint32_t>(samples.size()));
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
        out.close();
        written = static_cast<bool>(out);
    }
    if (written) std::filesystem::rename(partial, file, error);
    if (!written || error) {
        std::filesystem::remove(partial, error);
        if (_log) _log->Info("The music cannot be kept in " + _folder);
    }
}
