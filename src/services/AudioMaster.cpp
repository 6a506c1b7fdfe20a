#include "services/AudioMaster.h"

#include <string>

#include "platform/Engine.h"
#include "platform/IAudioOutput.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "services/SoundBank.h"

namespace {

// Removes a one-shot player in the frame in which its clip has played to the end.
class OneShotLifetime : public Behaviour {
public:
    explicit OneShotLifetime(float seconds) : _seconds(seconds) {}
    void Update(float dt) override {
        _elapsed += dt;
        if (_elapsed >= _seconds) GetNode().Destroy();
    }

private:
    float _seconds;
    float _elapsed = 0.0f;
};

}  // namespace

void AudioMaster::Play(Engine& engine, SoundId soundId) {
    if (!engine.GameContext()) return;
    if (AudioMaster* master = Services::Of(engine).audioMaster) master->PlaysSound(soundId);
}

void AudioMaster::OnEnable() {
    // The object becomes the shared instance once, when its scene starts; being shown again
    // later must not restart the music.
    if (_registered) return;
    _registered = true;
    Services& services = Services::Of(GetEngine());
    services.audioMaster = this;
    if (services.settings.GetValueBool(GameSettings::Setting::MusicActive)) SetMusicActive(true);
}

void AudioMaster::OnDestroy() {
    if (!_registered || !GetNode().GetEngine()) return;
    Services& services = Services::Of(GetEngine());
    if (services.audioMaster != this) return;
    // The music player belongs to this object: it goes silent with it.
    services.audioMaster = nullptr;
    services.platform.audio.StopMusic();
}

SoundBank* AudioMaster::Bank() {
    if (!_bank) {
        Engine* engine = GetNode().GetEngine();
        if (!engine || !engine->GameContext()) return nullptr;
        _bank = &Services::Of(*engine).Sounds();
    }
    return _bank;
}

void AudioMaster::PlaysSound(SoundId soundId) {
    if (!GetNode().GetEngine()) return;  // not in a live scene
    Services& services = Services::Of(GetEngine());
    if (!services.settings.GetValueBool(GameSettings::Setting::SoundActive)) return;
    const AudioClip* clip = GetSound(soundId);
    if (!clip) {
        services.platform.log.Warning("No sound for the sound id " +
                                      std::to_string(static_cast<int32_t>(soundId)));
        return;
    }
    PlayClipAtPoint(*clip);
}

void AudioMaster::SetMusicActive(bool active) {
    if (!GetNode().GetEngine()) return;
    IAudioOutput& audio = GetEngine().GetPlatform().audio;
    if (!active) {
        audio.StopMusic();
        return;
    }
    SoundBank* bank = Bank();
    if (bank) audio.StartMusic(bank->Music());
}

const AudioClip* AudioMaster::GetSound(SoundId soundId) {
    SoundBank* bank = Bank();
    return bank ? bank->Effect(static_cast<int>(soundId)) : nullptr;
}

void AudioMaster::PlayClipAtPoint(const AudioClip& clip) {
    if (!GetNode().GetEngine()) return;
    Engine& engine = GetEngine();
    Node* root = engine.Root();
    if (!root) return;
    // One temporary player per sound, so sounds overlap freely. It draws nothing and takes no
    // taps; a behaviour of its own removes it, so the removal cannot outlive it.
    Node& player = root->CreateChild(kOneShotName);
    engine.GetPlatform().audio.PlayOneShot(clip, kOneShotVolume);
    player.AddBehaviour<OneShotLifetime>(clip.lengthSeconds);
}
