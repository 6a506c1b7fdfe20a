#pragma once

#include <cstdint>

#include "platform/Behaviour.h"

struct AudioClip;
class SoundBank;

// The scene's audio object: plays the background music and the game's sound effects. Each
// scene holds one; when its scene starts it becomes the run's shared instance and starts the
// music if the player has it on. Game code asks for an effect by id and this object decides
// from the settings whether it is heard:
//     AudioMaster::Play(GetEngine(), AudioMaster::SoundId::Click);
class AudioMaster : public Behaviour {
public:
    enum class SoundId : int32_t {
        Click = 0,
        DiceRoll = 1,
        DieRoll = 2,
        Scanner = 3,
        Laser = 4,
        ChargeShield = 5,
        Heal = 6,
        ReturnScanner = 7,
        Repair = 8,
        Stasis = 9,
        DamageHull = 10,
        DamageShield = 11,
        Infirmary = 12,
        Rewind = 13,
    };
    static constexpr int32_t kSoundCount = 14;
    static constexpr float kOneShotVolume = 0.7f;
    // The name of the temporary object that plays one sound.
    static constexpr const char* kOneShotName = "One shot audio";

    // Plays `soundId` through the scene's audio object; nothing when the scene has none.
    static void Play(Engine& engine, SoundId soundId);

    // Plays the clip of `soundId` once when the setting SoundActive is on (read at every call).
    void PlaysSound(SoundId soundId);
    // Starts the music from its beginning, or stops it.
    void SetMusicActive(bool active);
    // The clip bound to `soundId`; null for a value outside 0 to 13.
    const AudioClip* GetSound(SoundId soundId);
    // Plays `clip` at volume 0.7 on a temporary object named "One shot audio" under the scene
    // root, which is removed after the clip's length in seconds of frame time.
    void PlayClipAtPoint(const AudioClip& clip);

    void OnEnable() override;
    void OnDestroy() override;

private:
    SoundBank* Bank();

    SoundBank* _bank = nullptr;
    bool _registered = false;
};
