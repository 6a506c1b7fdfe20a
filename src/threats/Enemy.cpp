/*
 * Builds a threat's card as a node tree, shows the threat's state on it and turns taps and die
 * drops into game actions. MakeCard creates the nodes, keeps pointers to them in a Views value and
 * attaches the Enemy behaviour, which then needs SetData before it reacts to input. Taps go to the
 * ThreatArea, while drops pass a fresh check in ControllerForDrop and then go to one of the
 * interaction states. ShowContent writes texts and icons, and the animation methods work on the
 * button or on single markers inside it. The two depend on shared state: which health label is
 * current, and which stasis state the marker is heading to.
 */
#include "threats/Enemy.h"

#include <algorithm>
#include <cmath>

#include "game/Die6Face.h"
#include "game/ShipDie.h"
#include "game/TutorialGates.h"
#include "game/states/GameInteractionStateAssignToMission.h"
#include "game/states/GameInteractionStateDamageEnemy.h"
#include "game/states/GameInteractionStateStasisBeam.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/Services.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "ui/AnimationCallback.h"
#include "ui/AnimationDelay.h"
#include "ui/AnimationFadeTo.h"
#include "ui/AnimationMoveTo.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"
#include "ui/DropZone.h"
#include "ui/Palette.h"

namespace {
// Look of the card (see docs/STYLE.md).
constexpr Color kTextSecondary = Color::FromHex(0xC9D3DE);
constexpr Color kFlash = Color::FromHex(0xFFC94A, 0.45f);
constexpr Color kDieRegular = Color::FromHex(0xC9D3DE);
constexpr Color kDieHighlighted = Color::FromHex(0xFFC94A);
constexpr float kMargin = 8.0f;
constexpr float kArtSize = 90.0f;
// Margin, picture and a gap of 10 add up to 108 units, the left edge shared by the title, the
// effects and the mission row.
constexpr float kTextLeft = kMargin + kArtSize + 10.0f;
constexpr float kBadgeSize = 32.0f;
constexpr float kTitleSize = 22.0f;
constexpr float kEffectSize = 17.0f;
constexpr float kHealthSize = 26.0f;
constexpr float kEffectsTop = 40.0f;
// The text keeps this far from the card's right edge, clear of its border.
constexpr float kTextRightInset = 18.0f;
constexpr float kEffectsHeight = 60.0f;
constexpr float kBottomRowTop = 98.0f;
constexpr float kStasisSize = 64.0f;
constexpr float kHealthSlide = 20.0f;
constexpr float kHealthDuration = 0.15f;
constexpr float kStasisDuration = 0.2f;
constexpr float kStasisScale = 2.0f;
constexpr float kFlashIn = 0.1f;
constexpr float kFlashHold = 0.07f;
constexpr float kFlashOut = 0.1f;
constexpr float kAppearScale = 0.5f;
constexpr float kAppearEffectDelay = 0.1f;
// The block reason pulse runs four of these steps, so it lasts 0.52 s.
constexpr float kPulseStep = 0.13f;
constexpr float kPulseScale = 1.5f;
constexpr Color kDropZone = Color::FromHex(0x4FC3F7, 0.35f);
// A card that takes the aiming die wears a thick accent frame; one that refuses it is dimmed.
constexpr float kTargetFrameWidth = 4.0f;
constexpr Color kRefusedDim = Color::FromHex(0x070B14, 0.45f);
constexpr float kZoneScale = 1.08f;
constexpr float kZoneGap = 6.0f;
constexpr float kZoneIconSize = 44.0f;

// Generic ships with a picture of their own, by the end of their name key.
constexpr const char* kShipArt[] = {"flagship", "intercepter", "intercepterx",  "spacepirates",
                                    "drone",    "corsair",     "assaultcruiser"};

// Both anchors get the same point, so `size` is the node's real size. Callers that want a node to
// stretch with the card change anchorMax afterwards and give sizeDelta again as a difference from
// the card's width.
Node& Child(Node& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    Node& n = parent.CreateChild(name);
    n.rect.anchorMin = anchor;
    n.rect.anchorMax = anchor;
    n.rect.pivot = pivot;
    n.rect.anchoredPosition = position;
    n.rect.sizeDelta = size;
    return n;
}

// A rough count of the lines `text` takes at `fontSize` in `width` units.
int EstimateLines(const std::string& text, float fontSize, float width) {
    // A character is taken as 0.52 of the font size wide. At size 17 in 380 units that is 380 /
    // 8.84, about 43 characters a line, so 100 characters count as three lines. The floor of one
    // character keeps a tiny or negative width from giving a zero or negative divisor below.
    float perLine = std::max(1.0f, width / (fontSize * 0.52f));
    int lines = 0;
    size_t start = 0;
    // The comparison includes the end of the text, so empty text and the part after a final line
    // break still count as a line: "a\n" gives two.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        size_t length = (end == std::string::npos ? text.size() : end) - start;
        // The length is in bytes, so text with multi-byte characters is estimated longer than it
        // looks. Wrapping at word ends is not considered either.
        lines += std::max(1, static_cast<int>(std::ceil(static_cast<float>(length) / perLine)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
}  // namespace

// The pointers are copied, so the Views value built in MakeCard may go out of scope. Damage later
// replaces the health pointer in this copy.
Enemy::Enemy(const Views& views) : _views(views) {}

// Returns a card with no threat yet: hidden markers, a button that takes no taps and closed drop
// zones. SetData and ShowContent fill it in.
Enemy& Enemy::MakeCard(Node& parent) {
    Node& card = parent.CreateChild("Enemy");
    card.rect.anchorMin = {0, 0};
    card.rect.anchorMax = {1, 0};
    card.rect.pivot = {0.5f, 0};
    // The anchors span the parent's width, so the negative value makes the card 16 units narrower
    // than its parent. The height is fixed because both anchors share the same y.
    card.rect.sizeDelta = {-2 * kMargin, kCardHeight};

    Views v;
    Node& button = card.CreateChild("EnemyButton");
    button.rect = RectTransform::Stretched();
    Graphic panel;
    panel.color = Palette::kPanel;
    panel.cornerRadius = 12;
    panel.outline = Palette::kExternalThreat;
    panel.outlineWidth = 2;
    button.graphic = panel;
    button.button = Button{};
    // The card stays deaf to taps until SetInteractable or SetTargetState turns it on.
    button.button->interactable = false;
    v.button = &button;

    Node& art = Child(button, "Art", {0, 0}, {0, 0}, {kMargin, kMargin}, {kArtSize, kArtSize});
    art.graphic = Graphic::Picture("Threats/EnemyShipData");
    v.art = &art;

    // The pivot is in the middle and the position is 8 + 45 = 53 on both axes, the centre of the
    // picture, so the marker grows and shrinks around that centre in SetStasisVisible.
    Node& stasis =
        Child(button, "Stasis", {0, 0}, {0.5f, 0.5f},
              {kMargin + kArtSize / 2, kMargin + kArtSize / 2}, {kStasisSize, kStasisSize});
    stasis.graphic = Graphic::Picture("Card/Stasis");
    stasis.SetActive(false);
    v.stasis = &stasis;

    Node& healthIcon = Child(button, "HealthIcon", {0, 0}, {0, 0.5f}, {kMargin + 4, 118}, {26, 26});
    healthIcon.graphic = Graphic::Picture("Card/HitPoints");
    healthIcon.SetActive(false);
    v.healthIcon = &healthIcon;
    Node& health = Child(button, "Health", {0, 0}, {0, 0.5f}, {kMargin + 34, 118}, {60, 36});
    health.graphic = Graphic::Label(kHealthSize, true, TextAlign::Left, Palette::kText);
    v.health = &health;

    Node& title = Child(button, "Title", {0, 0}, {0, 0}, {kTextLeft, 6}, {0, 30});
    title.rect.anchorMax = {1, 0};
    // The title gives up 108 units on the left and 58 on the right for the picture, the type
    // badge, the margin and the inset, 166 in all.
    title.rect.sizeDelta = {-kTextLeft - kBadgeSize - kMargin - kTextRightInset, 30};
    title.graphic = Graphic::Label(kTitleSize, true, TextAlign::Left, Palette::kText);
    title.graphic->wrap = false;
    v.title = &title;

    Node& type = Child(button, "TypeThreatExternal", {1, 0}, {1, 0}, {-kMargin, 6},
                       {kBadgeSize, kBadgeSize});
    type.graphic = Graphic::Picture("Card/ThreatExternal");
    v.type = &type;

    Node& blockReason =
        Child(button, "BlockReason", {1, 0}, {1, 0}, {-kMargin - kBadgeSize - 6, 10}, {28, 28});
    blockReason.graphic = Graphic::Picture("Card/BlockReason");
    blockReason.SetActive(false);
    v.blockReason = &blockReason;

    Node& effects =
        Child(button, kEffectsName, {0, 0}, {0, 0}, {kTextLeft, kEffectsTop}, {0, kEffectsHeight});
    effects.rect.anchorMax = {1, 0};
    effects.rect.sizeDelta = {-kTextLeft - kTextRightInset, kEffectsHeight};
    // The two effect lines are stacked from the top. ShowContent sets their heights from the
    // estimated line count, and hides an empty one.
    LayoutGroup column;
    column.vertical = true;
    column.spacing = 2;
    column.controlChildSize = true;
    effects.layoutGroup = column;
    v.effects = &effects;
    Node& permanent = effects.CreateChild("EffectPermanent");
    permanent.rect.sizeDelta = {0, 22};
    permanent.graphic = Graphic::Label(kEffectSize, true, TextAlign::Left, kTextSecondary);
    permanent.graphic->verticalAlign = VerticalAlign::Top;
    v.effectPermanent = &permanent;
    Node& perTurn = effects.CreateChild("EffectPerTurn");
    perTurn.rect.sizeDelta = {0, 22};
    perTurn.graphic = Graphic::Label(kEffectSize, false, TextAlign::Left, Palette::kText);
    perTurn.graphic->verticalAlign = VerticalAlign::Top;
    v.effectPerTurn = &perTurn;

    Node& mission = Child(button, kMissionName, {0, 0}, {0, 0}, {kTextLeft, kBottomRowTop + 4},
                          {0, kRequirementSize});
    LayoutGroup row;
    row.vertical = false;
    row.spacing = 4;
    row.fitContent = true;
    mission.layoutGroup = row;
    mission.SetActive(false);
    v.awayMission = &mission;

    Node& faces =
        Child(button, "DieFaces", {1, 0}, {1, 0}, {-kMargin, kBottomRowTop}, {0, kDieFaceSize});
    // The die faces reuse the mission row's layout: horizontal, 4 units apart, with the width
    // following the content. That is why both nodes start with a width of 0.
    faces.layoutGroup = row;
    faces.SetActive(false);
    v.dieFaces = &faces;

    Node& highlight = button.CreateChild("Highlight");
    highlight.rect = RectTransform::Stretched();
    Graphic flash;
    flash.color = kFlash;
    flash.cornerRadius = 12;
    // The flash covers the whole card, so it must let taps through to the button below it.
    flash.raycastTarget = false;
    highlight.graphic = flash;
    highlight.SetActive(false);
    v.highlight = &highlight;

    Node& target = button.CreateChild(Enemy::kTargetMarkerName);
    target.rect = RectTransform::Stretched(-3, -3, -3, -3);
    target.graphic = Graphic::Panel({0, 0, 0, 0}, 14, Palette::kAccent, kTargetFrameWidth);
    target.graphic->raycastTarget = false;
    target.SetActive(false);
    v.targetMarker = &target;

    // Over a refusing card while a die aims: it takes the tap the card's own button refuses,
    // so the player sees why nothing happens.
    Node& refusal = button.CreateChild(Enemy::kRefusalName);
    refusal.rect = RectTransform::Stretched();
    refusal.graphic = Graphic::Panel(kRefusedDim, 12);
    refusal.button = Button{};
    refusal.SetActive(false);
    v.refusal = &refusal;

    // Three drop targets side by side over the card, open only while a fitting die is dragged;
    // each shows what a drop there does.
    const char* zoneNames[] = {"DropZoneStasis", "DropZoneDamage", "DropZoneMission"};
    const char* zoneIcons[] = {"Card/Stasis", "Card/Damage", nullptr};
    // The order of this array is relied on twice: the names and icons above use the same index,
    // and the pointers are handed to the views by position below.
    Node* zones[3] = {};
    for (int i = 0; i < 3; ++i) {
        Node& zone = card.CreateChild(zoneNames[i]);
        // Each zone takes a third of the card's width, so the middle one runs from 1/3 to 2/3, and
        // is 6 units narrower than its third so that neighbours do not touch.
        zone.rect.anchorMin = {i / 3.0f, 0};
        zone.rect.anchorMax = {(i + 1) / 3.0f, 1};
        zone.rect.sizeDelta = {-kZoneGap, 0};
        zone.graphic = Graphic::Panel(kDropZone, 12, Palette::kAccent, 2);
        zone.graphic->raycastTarget = false;
        // The mission zone has no picture of its own, hence the null entry.
        if (zoneIcons[i]) {
            Node& icon = Child(zone, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                               {kZoneIconSize, kZoneIconSize});
            icon.graphic = Graphic::Picture(zoneIcons[i]);
        }
        // The card comes in front of its neighbours while the pointer is over one of them.
        DropZone::Attach(zone, kZoneScale, nullptr, &card);
        zone.SetActive(false);
        zones[i] = &zone;
    }
    v.dropZoneStasis = zones[0];
    v.dropZoneDamage = zones[1];
    v.dropZoneMission = zones[2];

    // The behaviour has to exist before the listeners below are added, since they hold a reference
    // to it.
    Enemy& enemy = card.AddBehaviour<Enemy>(v);
    button.button->AddTapListener([&enemy] { enemy.OnClicked(); });
    refusal.button->AddTapListener([&enemy] { enemy.PlayBlockReasonPulse(); });
    enemy.SubscribeDropZones();
    return enemy;
}

// Connects each zone to its handler. A dropped node without a ShipDie behaviour is ignored, and a
// missing zone is skipped.
void Enemy::SubscribeDropZones() {
    auto subscribe = [this](Node* zone, void (Enemy::*handler)(ShipDie&)) {
        if (!zone) return;
        DropZone::Of(*zone).AddDropListener([this, handler](Node& dragged) {
            if (auto* die = dragged.GetBehaviour<ShipDie>()) (this->*handler)(*die);
        });
    };
    subscribe(_views.dropZoneStasis, &Enemy::OnDieDroppedStasis);
    subscribe(_views.dropZoneDamage, &Enemy::OnDieDroppedDamage);
    subscribe(_views.dropZoneMission, &Enemy::OnDieDroppedAssignToMission);
}

// Ties the card to a threat and its area; null data detaches it and hides the block marker.
// Whether the threat blocks a face is worked out here and kept in _blocksFaces until the next
// call, because the pulse and SetTargetState use it to decide if the marker stays visible.
void Enemy::SetData(EnemyData* data, ThreatArea* threatArea) {
    _data = data;
    _threatArea = threatArea;
    bool blocks = false;
    if (data) {
        // Tries the face values from 0 up to, but not including, Scanner. Reordering the Face enum
        // changes which faces are asked about.
        for (int32_t f = 0; f < static_cast<int32_t>(ShipDie::Face::Scanner); ++f) {
            blocks = blocks || data->BlocksAssignmentOfFace(static_cast<ShipDie::Face>(f));
        }
    }
    _blocksFaces = blocks;
    _views.blockReason->SetActive(blocks);
}

// The name matters beyond the node tree: OnClicked passes it to the tutorial gate to ask whether
// this card may be tapped.
void Enemy::SetButtonName(const std::string& name) {
    _views.button->SetName(name);
}

void Enemy::SetArt(const std::string& image) {
    _views.art->graphic->image = image;
}

// Chooses a picture by class name, except that generic ships may have their own. With the class
// EnemyShipData, the name "tid.enemy.drone" gives "Threats/Ships/drone", while a name without a
// match gives "Threats/EnemyShipData".
std::string Enemy::ArtFor(const EnemyData& data) {
    std::string className = data.ClassName();
    if (className == "EnemyShipData") {
        const std::string prefix = "tid.enemy.";
        const std::string& name = data.GetName();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        if (name.rfind(prefix, 0) == 0) {
            std::string end = name.substr(prefix.size());
            for (const char* ship : kShipArt) {
                // The whole ending is compared, so "intercepterx" does not get the picture of
                // "intercepter".
                if (end == ship) return "Threats/Ships/" + end;
            }
        }
    }
    if (className.empty()) className = "EnemyShipData";
    return "Threats/" + className;
}

// Does nothing until SetData has given both a threat and an area. While a tutorial manager is
// present it can refuse the tap by the button's name; otherwise the area decides what the tap
// means.
void Enemy::OnClicked() {
    if (!_threatArea || !_data) return;
    Engine& engine = GetEngine();
    if (TutorialGates* tutorial = Services::Of(engine).tutorialManager) {
        if (!tutorial->IsButtonAllowed(_views.button->Name())) return;
    }
    _threatArea->OnEnemyClicked(_data);
}

void Enemy::SetInteractable(bool interactable) {
    _views.button->button->interactable = interactable;
}

bool Enemy::IsInteractable() const {
    return _views.button->button->interactable;
}

// Accepts turns on the button and the frame, Refuses turns off the button and puts the dimming
// overlay over the card, and any other state leaves the card plain and untappable. The visibility
// checks avoid switching a node to the state it already has.
void Enemy::SetTargetState(TargetState state) {
    _targetState = state;
    SetInteractable(state == TargetState::Accepts);
    if (_views.targetMarker->ActiveSelf() != (state == TargetState::Accepts)) {
        _views.targetMarker->SetActive(state == TargetState::Accepts);
    }
    if (_views.refusal->ActiveSelf() != (state == TargetState::Refuses)) {
        _views.refusal->SetActive(state == TargetState::Refuses);
    }
    // A pulse cut short (the card hidden meanwhile) does not leave its marker behind.
    Node& marker = *_views.blockReason;
    if (!_blocksFaces && marker.ActiveSelf() && !AnimationTarget::Of(marker).HasAnimations()) {
        marker.SetActive(false);
    }
}

// Draws the eye to the block reason marker by scaling it to 1.5 and back twice. It runs on a tap
// on the refusal overlay, and when a blocked die is dragged and this threat blocks its face.
void Enemy::PlayBlockReasonPulse() {
    ++_blockReasonPulses;
    Node& marker = *_views.blockReason;
    marker.SetActive(true);
    auto pulse = std::make_unique<AnimationSequence>();
    pulse->Add<AnimationScaleTo>(kPulseStep, kPulseScale)
        .Add<AnimationScaleTo>(kPulseStep, 1.0f)
        .Add<AnimationScaleTo>(kPulseStep, kPulseScale)
        .Add<AnimationScaleTo>(kPulseStep, 1.0f);
    // A marker shown only for the pulse goes again when it ends.
    pulse->Add<AnimationCallback>([this] { _views.blockReason->SetActive(_blocksFaces); });
    AnimationTarget::Of(marker).RunAnimation(std::move(pulse));
}

// Adds a marker to the row and files it under its number, which is how HighlightFace and
// UnhighlightFaces find it. The row itself stays hidden until SetDieFacesVisible shows it.
Die6Face& Enemy::CreateDie6Face(int32_t faceNumber) {
    Node& marker = _views.dieFaces->CreateChild("Die6Face");
    marker.rect.sizeDelta = {kDieFaceSize, kDieFaceSize};
    marker.graphic = Graphic::Picture("Die6Faces/die1");
    Die6Face& face = marker.AddBehaviour<Die6Face>(&marker, kDieRegular, kDieHighlighted);
    face.SetFace(faceNumber);
    marker.graphic->color = kDieRegular;
    _dieFaces[faceNumber] = &face;
    return face;
}

void Enemy::SetDieFacesVisible(bool visible) {
    _views.dieFaces->SetActive(visible);
}

void Enemy::HighlightFace(int32_t faceNumber) {
    if (Die6Face* face = FaceMarker(faceNumber)) face->SetHighlighted(true);
}

void Enemy::UnhighlightFaces(int32_t faceNumber) {
    if (Die6Face* face = FaceMarker(faceNumber)) face->SetHighlighted(false);
}

// Returns null for a number that has no marker, so highlighting such a face has no effect.
Die6Face* Enemy::FaceMarker(int32_t faceNumber) const {
    auto it = _dieFaces.find(faceNumber);
    return it == _dieFaces.end() ? nullptr : it->second;
}

// The first image also reveals the row, which starts hidden. The node is returned so that the
// caller can go on working with that one requirement.
Node& Enemy::AddMissionImage(const std::string& image) {
    _views.awayMission->SetActive(true);
    Node& requirement = _views.awayMission->CreateChild("Requirement");
    requirement.rect.sizeDelta = {kRequirementSize, kRequirementSize};
    requirement.graphic = Graphic::Picture(image);
    return requirement;
}

void Enemy::SetMissionToInfirmary() {
    _views.awayMission->SetActive(true);
    Node& marker = _views.awayMission->CreateChild("MissionToInfirmary");
    marker.rect.sizeDelta = {kRequirementSize, kRequirementSize};
    marker.graphic = Graphic::Picture(kInfirmaryImage);
}

// Can be called again whenever the threat changes. Texts, icons and colours are replaced at once,
// and only the stasis marker is animated.
void Enemy::ShowContent(const Content& content) {
    _views.title->graphic->text = content.title;
    float width = _views.effects->Size().x;
    // Without a usable width EstimateLines would count one character a line and make the text
    // boxes far too tall, so 380 units are assumed.
    if (width <= 0) width = 380.0f;
    // The effect type is already the smallest the game uses: a long effect keeps it, and the
    // renderer cuts what the card cannot hold rather than shrink it below readability.
    for (Node* line : {_views.effectPermanent, _views.effectPerTurn}) {
        const std::string& text =
            line == _views.effectPermanent ? content.effectPermanent : content.effectPerTurn;
        line->graphic->text = text;
        line->graphic->fontSize = kEffectSize;
        line->SetActive(!text.empty());
        int own = text.empty() ? 0 : EstimateLines(text, kEffectSize, width);
        // One line is 17 * 1.25 = 21.25 units high. A text of 50 characters in 380 units counts as
        // two lines and gets 42.5. An empty text gets 0.
        line->rect.sizeDelta.y = static_cast<float>(own) * kEffectSize * 1.25f;
    }
    _views.health->graphic->text = content.health;
    _views.healthIcon->SetActive(!content.health.empty());
    std::string typeImage = content.internal ? "ThreatInternal" : "ThreatExternal";
    // The node's name follows the picture, so a lookup by name has to use the current type:
    // "TypeThreatInternal" or "TypeThreatExternal".
    _views.type->SetName("Type" + typeImage);
    _views.type->graphic->image = "Card/" + typeImage;
    _views.button->graphic->outline =
        content.internal ? Palette::kInternalThreat : Palette::kExternalThreat;
    // Against the state the marker is heading to, not its visibility: a marker still fading
    // out is visible, and a beam that comes back meanwhile must fade it in again.
    if (_stasisShown != content.stasis) SetStasisVisible(content.stasis);
}

// Fades the marker in while it shrinks from double size to normal, or fades it out while it grows
// back, in 0.2 s. The target state is recorded first, so ShowContent does not start the same
// change twice.
void Enemy::SetStasisVisible(bool stasis) {
    _stasisShown = stasis;
    Node& marker = *_views.stasis;
    // Only a hidden marker is put at the starting look. One that is still fading out keeps its
    // present opacity and scale, so it turns back without a jump.
    if (stasis && !marker.ActiveSelf()) {
        marker.SetActive(true);
        marker.opacity = 0.0f;
        marker.scale = Vec3{kStasisScale, kStasisScale, kStasisScale};
    }
    // A fade still running goes on, but this one started last: the runner updates it after
    // the other every frame and it ends last, so the marker ends where this one takes it.
    AnimationTarget& runner = AnimationTarget::Of(marker);
    runner.Run<AnimationFadeTo>(kStasisDuration, stasis ? 1.0f : 0.0f);
    runner.Run<AnimationScaleTo>(kStasisDuration, stasis ? 1.0f : kStasisScale);
    // Each change takes a new number, and its delayed callback acts only if that number is still
    // the latest. If the beam goes on at 0 s and off at 0.1 s, the callback at 0.2 s does nothing
    // and the one at 0.3 s hides the marker.
    const uint32_t change = ++_stasisChange;
    GetAnimationTargetInner().RunCallbackAfterDelay(kStasisDuration, [this, change] {
        if (change == _stasisChange) _views.stasis->SetActive(_stasisShown);
    });
}

// Runs animations on the card's outer node, apart from those on the button inside. The drop zones
// are children of this outer node, so the button's own scaling and fading is not applied to them
// directly.
AnimationTarget& Enemy::GetAnimationTarget() {
    return AnimationTarget::Of(GetNode());
}

// Carries the button's scale and opacity changes as well as the delayed callbacks for the stasis
// marker and the old health label.
AnimationTarget& Enemy::GetAnimationTargetInner() {
    return AnimationTarget::Of(*_views.button);
}

// Starts the card at half size and fully transparent, then brings both to 1 together.
void Enemy::PlayAppearAnimation() {
    Node& button = *_views.button;
    button.scale = Vec3{kAppearScale, kAppearScale, kAppearScale};
    button.opacity = 0.0f;
    AnimationTarget& runner = GetAnimationTargetInner();
    runner.Run<AnimationScaleTo>(kDurationAppear, 1.0f);
    runner.Run<AnimationFadeTo>(kDurationAppear, 1.0f);
    // A delay keeps its length with animations off, so the appear effect always comes
    // 0.35 s after placement.
    runner.RunCallbackAfterDelay(kDurationAppear + kAppearEffectDelay, [this] {
        // The threat is looked up when the delay ends, not when it starts, so a card detached by
        // SetData in between makes no call.
        if (_data) _data->OnAppearAnimationFinished();
    });
}

// Mirrors the appear animation by going to half size and zero opacity. It only changes the look:
// the card's node is neither hidden nor destroyed here.
void Enemy::PlayDisappearAnimation() {
    AnimationTarget& runner = GetAnimationTargetInner();
    runner.Run<AnimationScaleTo>(kDurationDisappear, kAppearScale);
    runner.Run<AnimationFadeTo>(kDurationDisappear, 0.0f);
}

void Enemy::HighlightEnemyActivation() {
    // A card that acts is shown, even one scrolled out of the column's window.
    if (_threatArea && _data) _threatArea->BringIntoView(*_data);
    Node& overlay = *_views.highlight;
    overlay.SetActive(true);
    overlay.opacity = 0.0f;
    auto sequence = std::make_unique<AnimationSequence>();
    // Fade in, hold and fade out add up to 0.27 s. The overlay is hidden at the end, as it was
    // before the flash.
    sequence->Add<AnimationFadeTo>(kFlashIn, 1.0f)
        .Add<AnimationDelay>(kFlashHold)
        .Add<AnimationFadeTo>(kFlashOut, 0.0f)
        .Add<AnimationCallback>([&overlay] { overlay.SetActive(false); });
    AnimationTarget::Of(overlay).RunAnimation(std::move(sequence));
}

// Swaps the health number by sliding two labels past each other: the new one comes in from 20
// units above while the old one leaves 20 units below. With the label at y = 118, the new number
// moves from 98 to 118 and the old one from 118 to 138.
void Enemy::Damage(int32_t HPvalue) {
    Node& old = *_views.health;
    Node& parent = *old.Parent();
    Node& copy = parent.CreateChild(old.Name());
    // The copy takes over the rect and graphic, so it has the same place, font and colour, and
    // only the text differs.
    copy.rect = old.rect;
    copy.graphic = old.graphic;
    copy.graphic->text = std::to_string(HPvalue);
    Vec2 position = old.rect.anchoredPosition;
    copy.rect.anchoredPosition = {position.x, position.y - kHealthSlide};
    copy.opacity = 0.0f;
    AnimationTarget& copyRunner = AnimationTarget::Of(copy);
    copyRunner.Run<AnimationFadeTo>(kHealthDuration, 1.0f);
    copyRunner.Run<AnimationMoveTo>(kHealthDuration, position);

    AnimationTarget& oldRunner = AnimationTarget::Of(old);
    oldRunner.Run<AnimationFadeTo>(kHealthDuration, 0.0f);
    oldRunner.Run<AnimationMoveTo>(kHealthDuration, Vec2{position.x, position.y + kHealthSlide});
    // The old node is captured by itself because _views.health points to the new label by the time
    // the callback runs. The delay runs on the button's runner, not on that of the label being
    // destroyed.
    Node* leaving = &old;
    GetAnimationTargetInner().RunCallbackAfterDelay(kHealthDuration,
                                                    [leaving] { leaving->Destroy(); });
    // From here on ShowContent writes to the new label, even while the old one is still fading.
    _views.health = &copy;
}

// Used both to open the zone when a drag begins and to check again at the drop. The null checks
// come first because the later conditions dereference the threat and the area. Only a Science die
// can pass, and both the area's rules and the threat itself must agree.
bool Enemy::StasisZoneAccepts(const ShipDie& die) const {
    return _data && _threatArea && die.GetFace() == ShipDie::Face::Science &&
           _threatArea->IsEnemyInteractable(*_data, die,
                                            ThreatArea::InteractableEnemies::CanBeStasisBeamed) &&
           _data->CanBeStasisBeamed();
}

// The same test as for stasis, but for a Tactical die and damage. A die shows one face, so the
// stasis and damage zones are never open together.
bool Enemy::DamageZoneAccepts(const ShipDie& die) const {
    return _data && _threatArea && die.GetFace() == ShipDie::Face::Tactical &&
           _threatArea->IsEnemyInteractable(*_data, die,
                                            ThreatArea::InteractableEnemies::CanBeDamaged) &&
           _data->CanBeDamaged();
}

// No face is fixed here: the threat's away mission decides which ones it takes. This zone can
// therefore be open beside the stasis or damage zone for the same die.
bool Enemy::MissionZoneAccepts(const ShipDie& die) const {
    return _data && _threatArea &&
           _threatArea->IsEnemyInteractable(
               *_data, die, ThreatArea::InteractableEnemies::CanBeAssignedToMission) &&
           _data->AwayMission().CanBeAssigned(die.GetFace());
}

// Sets all three zones for the die being dragged, closing those that do not fit as well as opening
// those that do. A card without a threat or an area leaves its zones as they are.
void Enemy::OnDieDragBegan(ShipDie& die) {
    if (!_data || !_threatArea) return;
    DropZone::Of(*_views.dropZoneStasis).SetEnabled(StasisZoneAccepts(die));
    DropZone::Of(*_views.dropZoneDamage).SetEnabled(DamageZoneAccepts(die));
    DropZone::Of(*_views.dropZoneMission).SetEnabled(MissionZoneAccepts(die));
    // Both conditions are needed: the die must be blocked, and this threat must block its face.
    // Cards that have no part in the block stay still.
    if (die.Draggable().Blocked && _data->BlocksAssignmentOfFace(die.GetFace())) {
        PlayBlockReasonPulse();
    }
}

// Closes the three zones whichever die was dragged, and without looking at the threat, so it also
// works on a card whose data has been cleared.
void Enemy::OnDieDragEnded(ShipDie&) {
    DropZone::Of(*_views.dropZoneStasis).SetEnabled(false);
    DropZone::Of(*_views.dropZoneDamage).SetEnabled(false);
    DropZone::Of(*_views.dropZoneMission).SetEnabled(false);
}

// Returns null when the drop must be ignored. A result other than null also means that the
// acceptance test found a threat, which is why the three drop handlers may dereference _data
// without a check of their own.
GameController* Enemy::ControllerForDrop(const ShipDie& die,
                                         bool (Enemy::*accepts)(const ShipDie&) const) const {
    // As a tap would: the die must still be free and the threat still take it (a threat may
    // have taken the die, or this threat changed, while the die was dragged).
    GameController* controller = _threatArea ? _threatArea->GetGameController() : nullptr;
    if (!controller || !die.CanActOnDrop() || !(this->*accepts)(die)) return nullptr;
    return controller;
}

// The three drop handlers differ only in the test they pass and the interaction state they call.
// Each must use the same test that opened its zone in OnDieDragBegan, or a zone could open for a
// die it then ignores.
void Enemy::OnDieDroppedStasis(ShipDie& die) {
    if (GameController* controller = ControllerForDrop(die, &Enemy::StasisZoneAccepts)) {
        GameInteractionStateStasisBeam::OnDieDraggedToEnemy(*_data, die, *controller);
    }
}

void Enemy::OnDieDroppedDamage(ShipDie& die) {
    if (GameController* controller = ControllerForDrop(die, &Enemy::DamageZoneAccepts)) {
        GameInteractionStateDamageEnemy::OnDieDraggedToEnemy(*_data, die, *controller);
    }
}

void Enemy::OnDieDroppedAssignToMission(ShipDie& die) {
    if (GameController* controller = ControllerForDrop(die, &Enemy::MissionZoneAccepts)) {
        GameInteractionStateAssignToMission::OnDieDraggedToEnemy(*_data, die, *controller);
    }
}
