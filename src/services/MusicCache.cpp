#include "services/MusicCache.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Log.h"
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

MusicCache::Samples MusicCache::Load() const {
    if (_folder.empty()) return nullptr;
    const std::string file = File();
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    Header header{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    Header expected = Expected(header.sampleCount);
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    bool valid = in && std::memcmp(&header, &expected, sizeof header) == 0 &&
                 header.sampleCount > 0 && header.sampleCount <= kMaxSamples && !error &&
                 size == sizeof header + uintmax_t{header.sampleCount} * sizeof(int16_t);
    auto samples = std::make_shared<std::vector<int16_t>>();
    if (valid) {
        samples->resize(header.sampleCount);
        in.read(reinterpret_cast<char*>(samples->data()),
                static_cast<std::streamsize>(samples->size() * sizeof(int16_t)));
        valid = static_cast<bool>(in);
    }
    if (!valid) {
        if (_log) _log->Info("The cached music " + file + " is not usable; it is made again");
        return nullptr;
    }
    return samples;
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
