#pragma once

#include <string>
#include <vector>

#include "platform/IAudioOutput.h"

// Remembers every request, for tests and for the script runner's dump.
class RecordingAudioOutput : public IAudioOutput {
public:
    struct Played {
        std::string name;
        float volume;
    };
    void PlayOneShot(const AudioClip& clip, float volume) override {
        played.push_back({clip.name, volume});
    }
    void StartMusic(const AudioClip& music) override {
        musicPlaying = true;
        musicName = music.name;
        ++musicStarts;
    }
    void StopMusic() override { musicPlaying = false; }
    bool IsMusicPlaying() const override { return musicPlaying; }

    // The names played since the last call, oldest first.
    std::vector<std::string> TakePlayedNames() {
        std::vector<std::string> names;
        for (auto& p : played) names.push_back(p.name);
        played.clear();
        return names;
    }

    std::vector<Played> played;
    bool musicPlaying = false;
    std::string musicName;
    int musicStarts = 0;
};
