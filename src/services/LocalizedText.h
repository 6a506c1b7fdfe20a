#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Behaviour.h"

// A label that shows the translation of its key, with its {0}, {1}, ... placeholders filled
// from its arguments when it has any. It translates whenever it becomes visible and whenever
// its key changes, so a language change reaches it the next time it is shown (or at once
// through TranslateAll).
class LocalizedText : public Behaviour {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string tid) : _tid(std::move(tid)) {}

    const std::string& Tid() const { return _tid; }
    // Stores the key (and the texts for its placeholders) and translates at once.
    void SetTid(std::string tid, std::vector<std::string> args = {});
    // Sets the node's text to the translation of the key (the node gets a text graphic if it
    // has none); nothing while the node is not in a live scene.
    void Translate();
    // Re-translates every label of the current scene, hidden ones included.
    static void TranslateAll(Engine& engine);

    void OnEnable() override { Translate(); }

private:
    std::string _tid;
    std::vector<std::string> _args;
};
