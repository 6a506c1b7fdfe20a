#include "tutorial/TutorialManager.h"

#include <algorithm>

#include "persistence/GameSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizedText.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "tutorial/TutorialMessageView.h"
#include "tutorial/TutorialScript.h"
#include "tutorial/TutorialStep.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/Palette.h"
#include "ui/ScreenFill.h"

namespace {

constexpr Vec3 kFlat{1.0f, 0.0f, 1.0f};
constexpr Vec3 kFull{1.0f, 1.0f, 1.0f};

// Room for six lines of text and the tap hint.
float MessageViewHeight(float fontSize) {
    return fontSize * 9.2f;
}

TutorialMessageView& BuildMessageView(Node& overlay, const char* name, float top, Vec2 size,
                                      float fontSize) {
    const float width = std::min(size.x * 0.9f, 640.0f);
    const float margin = (size.x - width) * 0.5f;
    const float height = MessageViewHeight(fontSize);
    Node& box = overlay.CreateChild(name);
    box.rect = RectTransform::TopLeft(margin, top, width, height);
    box.rect.pivot = {0.5f, 0.5f};
    box.rect.anchoredPosition = {margin + width * 0.5f, top + height * 0.5f};
    box.graphic = Graphic::Panel(Palette::kPanelRaised, 18, Palette::kAccent, 2);
    box.graphic->raycastTarget = false;  // taps go through to the button the step asks for
    Node& text = box.CreateChild(std::string(name) + "Text");
    const float pad = fontSize * 0.8f;
    text.rect = RectTransform::Stretched(pad, pad, pad, pad + fontSize * 1.2f);
    text.graphic = Graphic::Label(fontSize, false, TextAlign::Center, Palette::kText, true);
    text.AddBehaviour<LocalizedText>();
    Node& hint = box.CreateChild(std::string(name) + "Hint");
    hint.rect = RectTransform::TopLeft(pad, height - pad - fontSize * 1.1f, width - 2 * pad,
                                       fontSize * 1.2f);
    hint.graphic = Graphic::Label(fontSize * 0.75f, true, TextAlign::Center, Palette::kAccent);
    hint.AddBehaviour<LocalizedText>("tid.tutorial.tap_to_continue");
    hint.SetActive(false);
    box.SetActive(false);
    TutorialMessageView& view = box.AddBehaviour<TutorialMessageView>(&text, &hint);
    view.home = box.rect.anchoredPosition;
    return view;
}

}  // namespace

TutorialManager::TutorialManager() = default;
TutorialManager::~TutorialManager() = default;

void TutorialManager::BuildViews(Node& root, Vec2 size, float fontSize, const Node& shipPanel,
                                 const Node& dice, TutorialManager& manager) {
    Node& overlay = root.CreateChild(kOverlayName);
    // The whole window, so that a tap anywhere means anywhere and a box can reach both columns.
    ScreenFill::Attach(overlay, ScreenFill::Mode::Fill);
    Views views;

    // Under the boxes, so that a tap on a box during a tap-anywhere step still goes on.
    Node& tap = overlay.CreateChild(kTapAnywhereName);
    tap.rect = RectTransform::Stretched();
    tap.graphic = Graphic::Panel({0, 0, 0, 0});
    tap.button = Button{};
    tap.SetActive(false);
    views.buttonTapAnywhere = &tap;

    Node& highlight = overlay.CreateChild(kHighlightName);
    highlight.rect = RectTransform::TopLeft(0, 0, 10, 10);
    highlight.graphic = Graphic::Panel(Color::FromHex(0xFFC94A, 0.12f), 10, Palette::kGold, 3);
    highlight.graphic->raycastTarget = false;
    highlight.SetActive(false);
    views.highlight = &highlight;

    // Built at the top; each box is moved beside its part when it first shows.
    views.messageViewMiddle = &BuildMessageView(overlay, kMessageMiddleName, 0, size, fontSize);
    views.messageViewMiddle->SetAnchor({&shipPanel, 0.0f, -8.0f});
    views.messageViewBottom = &BuildMessageView(overlay, kMessageBottomName, 0, size, fontSize);
    views.messageViewBottom->SetAnchor({&dice, 1.0f, -fontSize * 0.6f});
    manager.SetViews(views);
}

// --- Setting up and the frame ---------------------------------------------------------------

void TutorialManager::OnEnable() {
    if (GetNode().GetEngine()) Services::Of(GetEngine()).tutorialManager = this;
}

void TutorialManager::OnDisable() {
    if (!GetNode().GetEngine()) return;
    Services& services = Services::Of(GetEngine());
    if (services.tutorialManager == this) services.tutorialManager = nullptr;
}

void TutorialManager::Start() {
    // Outside a tutorial game the manager stays off: no steps, so every gate is open.
    if (!Services::Of(GetEngine()).settings.Tutorial() || _tutorialSteps) return;
    std::vector<CrewDieFace> ship = TutorialScript::ShipFaces();
    _hardcodedShipFaces.assign(ship.begin(), ship.end());
    std::vector<int32_t> threat = TutorialScript::ThreatFaces();
    _hardcodedThreatFaces.assign(threat.begin(), threat.end());
    RunSteps(TutorialScript::Steps());
}

void TutorialManager::RunSteps(std::vector<std::unique_ptr<TutorialStep>> steps) {
    _tutorialSteps.emplace();
    for (auto& step : steps) _tutorialSteps->push_back(std::move(step));
    _stepsCompleted = 0;
    StartCurrentStep();
}

void TutorialManager::Update(float dt) {
    _finishedSteps.clear();
    if (!IsTutorialInProgress()) return;
    _tutorialSteps->front()->Tick(dt);
}

void TutorialManager::StartCurrentStep() {
    // A chain of callback steps runs in one go: each completion starts the next step inside
    // it. The loop keeps that chain flat instead of nesting one call per step.
    if (_starting) return;
    _starting = true;
    while (IsTutorialInProgress()) {
        TutorialStep* step = _tutorialSteps->front().get();
        const int32_t before = _stepsCompleted;
        step->Start(*this);
        if (_stepsCompleted == before) break;  // the step waits for something
    }
    _starting = false;
}

void TutorialManager::OnStepCompleted() {
    if (!IsTutorialInProgress()) return;
    // The finished step is usually the caller of this function: it is freed at the manager's
    // next update, once its own code has returned.
    _finishedSteps.push_back(std::move(_tutorialSteps->front()));
    _tutorialSteps->pop_front();
    ++_stepsCompleted;
    StartCurrentStep();
}

// --- Gates ----------------------------------------------------------------------------------

bool TutorialManager::IsTutorialInProgress() const {
    return _tutorialSteps && !_tutorialSteps->empty();
}

bool TutorialManager::IsButtonAllowed(const std::string& name) const {
    if (!IsTutorialInProgress()) return true;
    return _tutorialSteps->front()->IsButtonAllowed(name);
}

bool TutorialManager::IsEventAllowed(Event ev) const {
    if (!IsTutorialInProgress()) return true;
    return ev != HeldEvent();
}

TutorialGates::Event TutorialManager::HeldEvent() const {
    const TutorialStep& current = *_tutorialSteps->front();
    if (current.EventToForbid() != Event::None || !current.IsPause()) {
        return current.EventToForbid();
    }
    // A pause before a message holds that message's flow point already: the flow may reach it
    // during the pause, and must still be waiting when the message explains it.
    for (size_t i = 1; i < _tutorialSteps->size(); ++i) {
        const TutorialStep& next = *(*_tutorialSteps)[i];
        if (!next.IsInstant()) return next.EventToForbid();
    }
    return Event::None;
}

std::optional<CrewDieFace> TutorialManager::GetNextHardcodedShipFace() {
    if (_hardcodedShipFaces.empty()) return std::nullopt;
    CrewDieFace face = _hardcodedShipFaces.front();
    _hardcodedShipFaces.pop_front();
    return face;
}

std::optional<int32_t> TutorialManager::GetNextHardcodedThreatFace() {
    if (_hardcodedThreatFaces.empty()) return std::nullopt;
    int32_t face = _hardcodedThreatFaces.front();
    _hardcodedThreatFaces.pop_front();
    return face;
}

std::vector<std::unique_ptr<EnemyData>> TutorialManager::TutorialDeck() const {
    return GetEnemies();
}

std::vector<std::unique_ptr<EnemyData>> TutorialManager::GetEnemies() {
    return TutorialScript::Deck();
}

void TutorialManager::QueueShipFaces(const std::vector<CrewDieFace>& faces) {
    _hardcodedShipFaces.insert(_hardcodedShipFaces.end(), faces.begin(), faces.end());
}

void TutorialManager::QueueThreatFaces(const std::vector<int32_t>& faces) {
    _hardcodedThreatFaces.insert(_hardcodedThreatFaces.end(), faces.begin(), faces.end());
}

bool TutorialManager::DebugTutorial() const {
    return GetNode().GetEngine() &&
           Services::Of(GetEngine()).settings.GetValueBool(GameSettings::Setting::DebugTutorial);
}

// --- Message boxes and highlight --------------------------------------------------------------

void TutorialManager::ShowMessageView(TutorialMessageView& messageView) {
    _messageViewCurrent = &messageView;
    // A hidden box has not followed its part since it was last shown.
    messageView.FollowAnchor();
    Node& box = messageView.GetNode();
    box.SetActive(true);
    box.scale = kFlat;
    box.opacity = 0.0f;
    AnimationTarget& runner = AnimationTarget::Of(box);
    runner.Run<AnimationScaleTo>(kMessageShowDuration, kFull);
    runner.Run<AnimationFadeTo>(kMessageShowDuration, 1.0f);
}

void TutorialManager::HideMessageView() {
    if (!_messageViewCurrent) return;
    Node& box = _messageViewCurrent->GetNode();
    AnimationTarget& runner = AnimationTarget::Of(box);
    runner.Run<AnimationScaleTo>(kMessageShowDuration, kFlat);
    auto sequence = std::make_unique<AnimationSequence>();
    // The box current when the fade ends is hidden: one shown meanwhile takes its place.
    sequence->Add<AnimationFadeTo>(kMessageShowDuration, 0.0f).Add<AnimationCallback>([this] {
        if (_messageViewCurrent) _messageViewCurrent->GetNode().SetActive(false);
    });
    runner.RunAnimation(std::move(sequence));
}

void TutorialManager::ShowHighlightOver(const Node& target) {
    Node* frame = _views.highlight;
    if (!frame || !frame->Parent()) return;
    const Rect world = target.WorldRect();
    const Node& overlay = *frame->Parent();
    const Vec2 topLeft = overlay.WorldToContent({world.x, world.y});
    const Vec2 bottomRight = overlay.WorldToContent({world.x + world.w, world.y + world.h});
    KeepMessageViewClearOf(
        {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
    const float pad = 4.0f;
    frame->rect = RectTransform::TopLeft(topLeft.x - pad, topLeft.y - pad,
                                         bottomRight.x - topLeft.x + 2 * pad,
                                         bottomRight.y - topLeft.y + 2 * pad);
    frame->SetActive(true);
    frame->opacity = 0.0f;
    auto flash = std::make_unique<AnimationSequence>();
    flash->Add<AnimationFadeTo>(kHighlightFadeDuration, 1.0f)
        .Add<AnimationFadeTo>(kHighlightFadeDuration, 0.0f)
        .Add<AnimationFadeTo>(kHighlightFadeDuration, 1.0f);
    AnimationTarget::Of(*frame).RunAnimation(std::move(flash));
}

void TutorialManager::PlaceMessageViewHome() {
    if (_messageViewCurrent) {
        _messageViewCurrent->GetNode().rect.anchoredPosition = _messageViewCurrent->home;
    }
}

void TutorialManager::KeepMessageViewClearOf(const Rect& area) {
    if (!_messageViewCurrent || !_views.highlight || !_views.highlight->Parent()) return;
    Node& box = _messageViewCurrent->GetNode();
    const Vec2 screen = _views.highlight->Parent()->Size();
    const Vec2 size = box.Size();
    const Vec2 home = _messageViewCurrent->home;
    const Rect homeRect{home.x - size.x * 0.5f, home.y - size.y * 0.5f, size.x, size.y};
    box.rect.anchoredPosition = home;
    if (homeRect.Intersect(area).h <= 0.0f || homeRect.Intersect(area).w <= 0.0f) return;
    // Beside the target, on the side with more room, and never off the screen.
    const float gap = 12.0f;
    const float roomAbove = area.y;
    const float roomBelow = screen.y - (area.y + area.h);
    float centreY = roomBelow >= roomAbove ? area.y + area.h + gap + size.y * 0.5f
                                           : area.y - gap - size.y * 0.5f;
    centreY = std::clamp(centreY, size.y * 0.5f, screen.y - size.y * 0.5f);
    box.rect.anchoredPosition.y = centreY;
}

void TutorialManager::HideHighlight() {
    if (_views.highlight) _views.highlight->SetActive(false);
}

// --- State ------------------------------------------------------------------------------------

int32_t TutorialManager::CurrentStepNumber() const {
    return IsTutorialInProgress() ? _stepsCompleted + 1 : 0;
}

const TutorialStep* TutorialManager::CurrentStep() const {
    return IsTutorialInProgress() ? _tutorialSteps->front().get() : nullptr;
}

std::string TutorialManager::CurrentMessageKey() const {
    if (!_messageViewCurrent || !_messageViewCurrent->GetNode().ActiveSelf()) return {};
    return _messageViewCurrent->TextKey();
}
