#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class Node;
class PopupController;

// The language popup of the options: English, Español and Català, each named in its own
// language. Choosing one stores it as the player's language (it holds across restarts),
// translates every label of the scene again, fills the options' credits again and closes.
class PopupSelectLanguage : public Behaviour {
public:
    static constexpr const char* kNodeName = "PopupSelectLanguage";
    static constexpr const char* kTitleName = "PopupSelectLanguageTitle";
    static constexpr const char* kButtonCloseName = "LanguageButtonClose";

    struct Choice {
        const char* code;
        const char* tid;
        const char* buttonName;
    };
    // The languages offered, in the order shown; the codes are the shipped ones.
    static constexpr std::array<Choice, 3> kChoices = {{
        {"en", "tid.language.en", "LanguageButtonEnglish"},
        {"es", "tid.language.es", "LanguageButtonSpanish"},
        {"cat", "tid.language.cat", "LanguageButtonCatalan"},
    }};

    // The template PopupPaths::SelectLanguage: builds the popup inside `slot`.
    static Behaviour* BuildTemplate(Node& slot);

    // Remembers the popup stack that opened this popup and marks the language in use.
    void Init(PopupController& popupController);
    // Changes the game's language to `language` (a code of kChoices) and closes.
    void SetLanguage(const std::string& language);
    void Close();

private:
    // Whether this popup is still open, so a second tap on a closing popup does nothing.
    bool IsOpen() const;
    void MarkCurrentLanguage();

    PopupController* _popupController = nullptr;
    std::vector<std::pair<std::string, Node*>> _buttons;
};
