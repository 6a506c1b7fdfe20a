#pragma once

#include "platform/IAudioOutput.h"

// The audio of a device without sound: everything is accepted and nothing is heard.
class NullAudioOutput : public IAudioOutput {
public:
    void PlayOneShot(const AudioClip&, float) override {}
    void StartMusic(const AudioClip&) override { _music = true; }
    void StopMusic() override { _music = false; }
    bool IsMusicPlaying() const override { return _music; }

private:
    bool _music = false;
};
