/*
 * Drives one button through its looks for rolling, waiting, discarding and ending the turn. The
 * three SetState methods are the way in: between them they keep usability, colours, label and ping
 * in step, and SetUsable comes before SetColor because it paints the dimmed colours but never
 * takes them off. The shown key is stored, so the label can be translated again later. The ping
 * restarts itself through a delayed callback that first checks a counter and the all-dice flag.
 */
#include "game/InteractButton.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationTarget.h"

InteractButton::InteractButton(const Views& views)
    : _button(views.button),
      _imgPing(views.imgPing),
      _text(views.text),
      _colorInteractGray(views.colorInteractGray),
      _colorInteractBlue(views.colorInteractBlue),
      _textOnGray(views.textOnGray),
      _textOnBlue(views.textOnBlue),
      _colorInteractBusy(views.colorInteractBusy),
      _textBusy(views.textBusy),
      _animationDuration(views.animationDuration),
      _animationRepeatDelay(views.animationRepeatDelay) {}

void InteractButton::OnEnable() {
    // A button built without views acts on its own node.
    if (!_button) _button = &GetNode();
    // The label follows the language whenever the button is shown again.
    if (!_textKey.empty()) SetText(_textKey);
}

void InteractButton::SetStateRoll() {
    // Clearing the flag stops a pending ping repeat and lets the next full assignment ping again.
    _allDiceAssigned = false;
    SetUsable(true);
    SetColor(_colorInteractBlue);
    SetText(kTidRoll);
    // A ping left over from the end of the last turn does not carry over to the roll.
    if (_imgPing) _imgPing->SetActive(false);
}

void InteractButton::SetStateRolling() {
    _allDiceAssigned = false;
    SetText(kTidRoll);
    // This also paints the dimmed colours, so no SetColor may follow here.
    SetUsable(false);
    if (_imgPing) _imgPing->SetActive(false);
}

void InteractButton::SetStateInteract(bool allDiceAssigned) {
    SetUsable(true);
    // Needs the old flag, so it runs before the assignment: only a change from false to true
    // pings, and repeated calls with true leave a running ping alone.
    if (!_allDiceAssigned && allDiceAssigned) PlayPingAnimation();
    _allDiceAssigned = allDiceAssigned;
    if (allDiceAssigned) {
        SetColor(_colorInteractBlue);
        SetText(kTidEndTurn);
    } else {
        SetColor(_colorInteractGray);
        SetText(kTidDiscard);
        if (_imgPing) _imgPing->SetActive(false);  // hiding ends the ping and its repeats
    }
}

void InteractButton::PlayPingAnimation() {
    if (!_imgPing) return;
    // Outdates callbacks of earlier pings: one scheduled under 1 finds 2 here and stops, so two
    // loops never run side by side.
    ++_pingGeneration;
    RunPingCycle();
}

void InteractButton::RunPingCycle() {
    Node& ping = *_imgPing;
    ping.SetActive(true);
    // The last cycle left the picture enlarged and transparent.
    ping.scale = {1, 1, 1};
    ping.opacity = 1.0f;
    if (!ping.GetEngine() || !ping.ActiveInHierarchy()) return;
    AnimationTarget& runner = AnimationTarget::Of(ping);
    runner.Run<AnimationScaleTo>(_animationDuration, kPingScale);
    runner.Run<AnimationFadeTo>(_animationDuration, 0.0f);
    unsigned generation = _pingGeneration;
    // With the defaults the picture grows and fades over 0.6, stays unseen until 1.2, then starts
    // again.
    runner.RunCallbackAfterDelay(_animationRepeatDelay, [this, generation] {
        if (generation == _pingGeneration && _allDiceAssigned) RunPingCycle();
    });
}

bool InteractButton::IsPinging() const {
    return _imgPing && _imgPing->ActiveInHierarchy();
}

void InteractButton::PlayAppearAnimation() {
    Node& node = GetNode();
    node.scale = {kAppearStartScale, kAppearStartScale, kAppearStartScale};
    node.opacity = 0.0f;
    // With nothing to animate, the end look is set directly; otherwise the button would stay
    // transparent at half size.
    if (!node.GetEngine() || !node.ActiveInHierarchy()) {
        node.scale = {1, 1, 1};
        node.opacity = 1.0f;
        return;
    }
    AnimationTarget& runner = AnimationTarget::Of(node);
    runner.Run<AnimationScaleTo>(_animationDuration, 1.0f);
    runner.Run<AnimationFadeTo>(_animationDuration, 1.0f);
}

void InteractButton::SetText(const std::string& tid) {
    // Stored before the label is checked, so TextKey answers even without one.
    _textKey = tid;
    if (!_text) return;
    if (!_text->graphic) {
        _text->graphic.emplace();
        _text->graphic->kind = Graphic::Kind::Text;
    }
    Engine* engine = _text->GetEngine();
    _text->graphic->text = engine ? Services::Of(*engine).Localization().Translate(tid) : tid;
}

bool InteractButton::IsUsable() const {
    const Node* target = _button ? _button : &GetNode();
    return !target->button || target->button->interactable;
}

void InteractButton::SetUsable(bool usable) {
    Node* target = _button ? _button : &GetNode();
    if (target->button) target->button->interactable = usable;
    // Enabling restores no colour; the caller follows with SetColor.
    if (usable) return;
    // Out of use it neither lights up under the mouse nor wears an action's colour.
    if (!target->graphic) target->graphic.emplace();
    target->graphic->color = _colorInteractBusy;
    if (_text) {
        if (!_text->graphic) _text->graphic.emplace();
        _text->graphic->color = _textBusy;
    }
}

void InteractButton::SetColor(Color color) {
    Node* target = _button ? _button : &GetNode();
    if (!target->graphic) target->graphic.emplace();
    target->graphic->color = color;
    if (_text) {
        if (!_text->graphic) _text->graphic.emplace();
        _text->graphic->color = color == _colorInteractBlue ? _textOnBlue : _textOnGray;
    }
}
