/*
 * Builds the node tree of the game scene from one set of sizes, for a phone or a tablet, and gives
 * tools that read or force the state of a running game. Build calls one builder for each area; a
 * builder makes nodes at fixed places and attaches the behaviour that drives them, mostly with a
 * Views struct of pointers to the nodes. The second half keeps no state: DumpState and the
 * fixtures find the scene's behaviours from the engine's root on each call, and most fixtures go
 * through WithGame, which makes sure the game is set up first.
 */
#include "scenes/GameScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "game/DiceArea.h"
#include "game/Die6Face.h"
#include "game/EnemyTurnLog.h"
#include "game/GameController.h"
#include "game/Indicator.h"
#include "game/Indicators.h"
#include "game/InteractButton.h"
#include "game/ShipArea.h"
#include "game/ShipDie.h"
#include "game/ShipSection.h"
#include "game/states/IGameInteractionState.h"
#include "persistence/Achievement.h"
#include "persistence/AchievementManager.h"
#include "persistence/GameStats.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "scenes/GameColumns.h"
#include "screens/AchievementNotification.h"
#include "screens/AchievementShower.h"
#include "screens/GameScreens.h"
#include "screens/KeyboardHelp.h"
#include "screens/KeyboardHelpKey.h"
#include "screens/PopupGameResult.h"
#include "services/AudioMaster.h"
#include "services/LocalizedText.h"
#include "services/Services.h"
#include "threats/Enemy.h"
#include "threats/EnemyData.h"
#include "threats/ThreatArea.h"
#include "tutorial/TutorialManager.h"
#include "ui/Draggable.h"
#include "ui/DropZone.h"
#include "ui/FPSCounter.h"
#include "ui/Palette.h"
#include "ui/PopupController.h"
#include "ui/ScreenFill.h"

namespace {

// Colours of the view (see docs/STYLE.md).
constexpr Color kThreatDieRegular = Color::FromHex(0xC9D3DE);
constexpr Color kThreatDieHighlighted = Color::FromHex(0xFFC94A);
constexpr Color kDropZone = Color::FromHex(0x4FC3F7, 0.35f);
// A drop zone grows by this much while a dragged die is over it.
constexpr float kDropZoneScale = 1.1f;
constexpr Vec2 kStarfieldSize{540, 960};
// The cards' margin inside their column (Enemy): the top bar and the ship panel share the
// cards' edges.
constexpr float kCardInset = 8;

// The sizes that differ between the phone and the tablet layout.
struct Metrics {
    Vec2 size;             // reference size
    float margin = 16;     // screen margin
    float topBar = 64;     // counters and pause button
    float logHeight = 44;  // the enemy turn's line, under the threat column
    // Zero until PhoneMetrics or TabletMetrics has set the other heights and gives this one what
    // they leave.
    float threatsHeight = 0;
    float threatsWidth = 0;  // width of the card column, centred
    float shipHeight = 164;
    float diceHeight = 224;
    // Six dice and five gaps must fit across the reference width: on the phone 6 * 76 + 5 * 10 =
    // 506 of 540, which leaves 17 on each side.
    float die = 76;
    float dieGap = 10;
    float font = 22;
    float fontSmall = 17;
    float fontButton = 24;
    float interactWidth = 300;
    float interactHeight = 64;

    // The left edge of the cards, the top bar and the ship panel, which line up.
    float ContentInset() const { return (size.x - threatsWidth) * 0.5f + kCardInset; }
    // On the phone the card column is as wide as the screen, so the inset is 8 and this is 524.
    // With a tablet width of 800 and a column of 680 the inset is 60 + 8 = 68 and this is 664.
    float ContentWidth() const { return size.x - 2 * ContentInset(); }
};

// The text comes from the LocalizedText behaviour by its key, so none is set here. The rectangle
// is left at the node's default: each caller must set it on the returned node, or, as BuildBarRow
// does, on the parent's last child.
Node& AddLabel(Node& parent, const char* name, const std::string& tid, float size, bool bold,
               TextAlign align = TextAlign::Center, Color color = Palette::kText) {
    Node& label = parent.CreateChild(name);
    label.graphic = Graphic::Label(size, bold, align, color, false);
    label.AddBehaviour<LocalizedText>(tid);
    return label;
}

// --- Threat area ----------------------------------------------------------------------------

void BuildThreatArea(Node& root, const Metrics& m) {
    Node& area = root.CreateChild("ThreatArea");
    area.rect = RectTransform::TopLeft(0, 0, m.size.x, m.topBar + m.threatsHeight);

    Node& bar = area.CreateChild("TopBar");
    const float barWidth = m.ContentWidth();
    bar.rect = RectTransform::TopLeft(m.ContentInset(), 0, barWidth, m.topBar);
    bar.graphic = Graphic::Panel(Color::FromHex(0x0E1621, 0.85f), 0);
    Node& round = bar.CreateChild("RoundCounter");
    round.rect = RectTransform::TopLeft(m.margin, 4, barWidth * 0.35f, m.topBar * 0.5f);
    round.graphic = Graphic::Label(m.font, true, TextAlign::Left, Palette::kText, false);
    round.graphic->text = "Round 1";
    Node& difficulty = bar.CreateChild(ThreatArea::kDifficultyCounterName);
    difficulty.rect =
        RectTransform::TopLeft(m.margin, m.topBar * 0.5f + 2, barWidth * 0.35f, m.topBar * 0.4f);
    difficulty.graphic =
        Graphic::Label(m.fontSmall, false, TextAlign::Left, Palette::kTextSecondary, false);
    Node& threats = bar.CreateChild("ThreatCounter");
    threats.rect =
        RectTransform::CentredAt(barWidth * 0.5f, m.topBar * 0.5f, barWidth * 0.4f, m.topBar);
    threats.graphic =
        Graphic::Label(m.font, true, TextAlign::Center, Palette::kTextSecondary, false);
    threats.graphic->text = "Threats";

    Node& window = area.CreateChild("EnemyScrollView");
    // From below the top bar to the area's bottom, which follows the window's height.
    window.rect = RectTransform::TopLeft((m.size.x - m.threatsWidth) * 0.5f, m.topBar + 4,
                                         m.threatsWidth, -(m.topBar + 8));
    // Anchored to both the top and the bottom of the area, the window takes its height from the
    // area's plus the negative number above. On the phone's 540 x 960 the area is 568 high, so the
    // window is 568 - 72 = 496, from 68 down to 4 short of the bottom. A positive height here
    // would push it past the area.
    window.rect.anchorMax = {0, 1};
    window.scrollView = ScrollView{};
    // Cards scroll beyond the window's edges; without clipping they would show over the top bar.
    window.clipChildren = true;
    // BannerArea looks this node up by name inside the scroll view and takes its children to be
    // the cards, so the name and the nesting belong together with that method.
    Node& content = window.CreateChild("EnemyScrollViewContent");
    content.rect.anchorMin = {0, 0};
    content.rect.anchorMax = {1, 0};
    content.rect.pivot = {0.5f, 0};
    content.rect.sizeDelta = {0, 5};

    area.AddBehaviour<ThreatArea>();

    // What the threats did, in small type under the column; it takes no taps.
    Node& log = root.CreateChild("EnemyTurnLog");
    // GameColumns moves this node as its threatsFoot: it keeps the left edge within the column and
    // the size given here, and works out the top again. At 540 x 960 both agree: 64 + 460 - 2 =
    // 522 here, and 576 - 10 - 44 = 522 there, measured up from the ship panel.
    log.rect =
        RectTransform::TopLeft((m.size.x - m.threatsWidth) * 0.5f + 8,
                               m.topBar + m.threatsHeight - 2, m.threatsWidth - 16, m.logHeight);
    log.graphic = Graphic::Panel(Color::FromHex(0x0E1621, 0.8f), 10);
    log.graphic->raycastTarget = false;
    Node& line = log.CreateChild("EnemyTurnLogText");
    line.rect = RectTransform::Stretched(10, 2, 10, 2);
    line.graphic = Graphic::Label(m.fontSmall, false, TextAlign::Left, Palette::kTextSecondary);
    line.graphic->verticalAlign = VerticalAlign::Middle;
    line.graphic->raycastTarget = false;
    log.AddBehaviour<EnemyTurnLog>(&line);
    log.SetActive(false);
}

// The button is a child of the layout and not of the top bar, because GameColumns places it in the
// layout's coordinates along with the areas.
void BuildPauseButton(Node& root, const Metrics& m) {
    Node& pause = root.CreateChild(GameController::kPauseButtonName);
    // This must stay equal to the pauseSide that Build hands to GameColumns, 52 on the phone.
    // GameColumns sets the button's size again from that number, while the icon's margins are
    // fixed from this one.
    float side = m.topBar - 12;
    pause.rect =
        RectTransform::CentredAt(m.size.x - m.margin - side * 0.5f, m.topBar * 0.5f, side, side);
    pause.graphic = Graphic::Panel(Palette::kPanelRaised, 14, Palette::kPanelBorder, 1.5f);
    pause.button = Button{};
    Node& icon = pause.CreateChild("PauseIcon");
    icon.rect = RectTransform::Stretched(side * 0.2f, side * 0.2f, side * 0.2f, side * 0.2f);
    icon.graphic = Graphic::Picture("UI/Pause", Palette::kText);
}

// --- Ship panel -----------------------------------------------------------------------------

Indicator& MakePip(Node& parent) {
    // BuildShipPanel passes this function to Indicators as the template for one pip, so it builds
    // under whatever parent it is given and leaves the position alone. The pip is 30 wide on a
    // step of 34, which leaves 4 between neighbours. The mask lies over the picture and starts in
    // the colour for off.
    Node& pip = parent.CreateChild("Pip");
    pip.rect.anchorMin = pip.rect.anchorMax = {0.5f, 0.5f};
    pip.rect.pivot = {0.5f, 0.5f};
    pip.rect.sizeDelta = {30, 30};
    pip.graphic = Graphic::Picture("Ship/Pip");
    Node& mask = pip.CreateChild("Mask");
    mask.rect = RectTransform::Stretched();
    mask.graphic = Graphic::Picture("Ship/PipMask", Indicators::kColorOff);
    return pip.AddBehaviour<Indicator>(&pip, &mask);
}

// Builds one labelled bar without its pips. The row is the return value; the icon node from which
// the pips are counted and the hidden drop zone come back through the last two references, which
// the caller points at fields of its Views.
Node& BuildBarRow(Node& parent, const char* name, const char* labelTid, const char* icon, float y,
                  float width, float rowHeight, const Metrics& m, Node*& anchor, Node*& dropZone) {
    Node& row = parent.CreateChild(name);
    row.rect = RectTransform::TopLeft(0, y, width, rowHeight);
    // The label's rectangle is set through the row's last child just below, so no other child may
    // be added to the row between the two statements.
    AddLabel(row, (std::string(name) + "Label").c_str(), labelTid, m.fontSmall, true,
             TextAlign::Left, Palette::kTextSecondary);
    (*row.Children().back()).rect = RectTransform::TopLeft(12, 0, 76, rowHeight);
    // The bar starts at its icon: pip i sits 34 units times i to the icon's right.
    Node& start = row.CreateChild(std::string(name) + "Icon");
    start.rect = RectTransform::CentredAt(88 + 16, rowHeight * 0.5f, 32, 32);
    start.graphic = Graphic::Picture(icon);
    anchor = &start;
    // The first letter of the row's name picks the zone's name, so a row whose name does not start
    // with H gets DropZoneShields.
    Node& zone = row.CreateChild(std::string("DropZone") + (name[0] == 'H' ? "Hull" : "Shields"));
    // The zone starts 4 left of the icon and sticks out 2 above and below its row. With rows 40
    // high and 6 apart, the two zones still leave 2 between them and cannot claim the same point
    // at their built size.
    zone.rect = RectTransform::TopLeft(84, -2, width - 88, rowHeight + 4);
    zone.graphic = Graphic::Panel(kDropZone, 10, Palette::kAccent, 2);
    DropZone::Attach(zone, kDropZoneScale);
    zone.SetActive(false);
    dropZone = &zone;
    return row;
}

ShipSection& BuildSection(Node& parent, const char* name, ShipDie::Face face, float x, float y,
                          float w, float h, const Metrics& m) {
    Node& section = parent.CreateChild(name);
    section.rect = RectTransform::TopLeft(x, y, w, h);
    section.graphic = Graphic::Panel(Color::FromHex(0x0E1621), 12, Palette::kPanelBorder, 1);
    Node& icon = section.CreateChild(std::string(name) + "Icon");
    // Icon and number stand as a pair about the middle. On the phone a section is 95.2 x 48, so
    // the icon is 38 wide, centred at 26.7 and ending at 45.7, and the number starts at 47.6.
    float side = h - 10;
    icon.rect = RectTransform::CentredAt(w * 0.5f - side * 0.55f, h * 0.5f, side, side);
    icon.graphic = Graphic::Picture(ShipDie::GetImageForFace(face));
    Node& text = section.CreateChild(std::string(name) + "Text");
    text.rect = RectTransform::TopLeft(w * 0.5f, 0, w * 0.5f - 4, h);
    text.graphic = Graphic::Label(m.font - 2, true, TextAlign::Left, Palette::kText, false);
    return section.AddBehaviour<ShipSection>(&text);
}

void BuildShipPanel(Node& root, const Metrics& m, float top) {
    Node& panel = root.CreateChild("ShipPanel");
    float width = m.ContentWidth();
    panel.rect = RectTransform::TopLeft(m.ContentInset(), top, width, m.shipHeight);
    panel.graphic = Graphic::Panel(Palette::kPanel, 16, Palette::kPanelBorder, 1.5f);

    float rowHeight = 40;
    Node& indicatorsNode = panel.CreateChild("Indicators");
    // The bar needs 88 to the icon's left edge, 16 to its centre, eight steps of 34 for the pips
    // and 24 to spare: 400, which fits the 508 that the phone's panel offers. The last pip is
    // centred at 376 and ends at 391. More pips need a wider row.
    float barsWidth = std::min(width - 16, 88.0f + 16 + 34 * 8 + 24);
    indicatorsNode.rect = RectTransform::TopLeft(8, 10, barsWidth, 2 * rowHeight + 6);
    Indicators::Views views;
    views.vertical = false;
    views.indicatorTemplate = &MakePip;
    BuildBarRow(indicatorsNode, "HullRow", "tid.ship.hull", "Ship/Hull", 0, barsWidth, rowHeight, m,
                views.hull, views.dropZoneHull);
    Node& shieldRow =
        BuildBarRow(indicatorsNode, "ShieldRow", "tid.ship.shields", "Ship/Shield", rowHeight + 6,
                    barsWidth, rowHeight, m, views.shield, views.dropZoneShields);
    // While the shields are offline the row keeps its label and says so where the pips were.
    views.shieldView = views.shield;
    Node& offline = AddLabel(shieldRow, "ShieldsOfflineLabel", "tid.ship.shields_offline",
                             m.fontSmall, true, TextAlign::Left, Palette::kDanger);
    // Starts at 88, the icon's left edge, so the message takes the strip of the bar and leaves the
    // row's own label visible.
    offline.rect = RectTransform::TopLeft(88, 0, barsWidth - 88, rowHeight);
    offline.SetActive(false);
    views.offlineLabel = &offline;
    // The views are moved out here, so every field must be filled before this line and none read
    // after it. The resulting behaviour is what ShipArea gets a pointer to below.
    Indicators& indicators = indicatorsNode.AddBehaviour<Indicators>(std::move(views));

    float sectionsTop = 10 + 2 * rowHeight + 6 + 10;
    float gap = 8;
    float sectionWidth = (width - 16 - 4 * gap) / 5;
    float sectionHeight = m.shipHeight - sectionsTop - 10;
    ShipArea::Views ship;
    ship.indicators = &indicators;
    struct SectionSpec {
        const char* name;
        ShipDie::Face face;
        ShipSection** slot;
    };
    // Each entry ties a face to the field of `ship` that the loop fills through its address. The
    // order of the entries is the order of the sections from left to right, and `ship` is handed
    // to ShipArea only after all five are set.
    std::array<SectionSpec, 5> specs = {{
        {"SectionCommanders", ShipDie::Face::Commander, &ship.sectionCommanders},
        {"SectionTactical", ShipDie::Face::Tactical, &ship.sectionTactical},
        {"SectionEngineering", ShipDie::Face::Engineering, &ship.sectionEngineering},
        {"SectionScience", ShipDie::Face::Science, &ship.sectionScience},
        {"SectionMedical", ShipDie::Face::Medical, &ship.sectionMedical},
    }};
    Node& sections = panel.CreateChild("Sections");
    sections.rect = RectTransform::TopLeft(8, sectionsTop, width - 16, sectionHeight);
    for (size_t i = 0; i < specs.size(); ++i) {
        *specs[i].slot = &BuildSection(sections, specs[i].name, specs[i].face,
                                       static_cast<float>(i) * (sectionWidth + gap), 0,
                                       sectionWidth, sectionHeight, m);
    }
    panel.AddBehaviour<ShipArea>(ship);
}

// --- Dice area ------------------------------------------------------------------------------

void BuildDie(Node& row, int index, const Metrics& m) {
    // Two digits counted from 1 give ShipDie01 to ShipDie06. DumpState reports the dice by these
    // names, and the 'die' and 'mission' commands look them up by name, so a change here shows in
    // scripts that use them.
    Node& die = row.CreateChild(fmt::format("ShipDie{:02d}", index + 1));
    die.rect.sizeDelta = {m.die, m.die};
    die.button = Button{};
    die.graphic = Graphic::Panel({0, 0, 0, 0}, 14);  // catches taps over the whole die

    ShipDie::Views views;
    views.button = &die;
    // The order of creation is the order of the layers: the base, the top, the holder for the
    // face, the state marker and then the drop zones.
    Node& bottom = die.CreateChild("DieBase");
    bottom.rect = RectTransform::Stretched();
    bottom.graphic = Graphic::Picture("Dice/DieBase", ShipDie::colorForState[0]);
    views.imageBottom = &bottom;
    Node& top = die.CreateChild("DieTop");
    top.rect.anchorMin = {0, 0};
    top.rect.anchorMax = {1, 1};
    top.rect.pivot = {0.5f, 0.5f};
    top.rect.sizeDelta = {0, 0};
    top.graphic = Graphic::Picture("Dice/DieTop");
    views.imageTop = &top;
    Node& holder = die.CreateChild("ImagePosition");
    float inset = m.die * 0.14f;
    holder.rect.anchorMin = {0, 0};
    holder.rect.anchorMax = {1, 1};
    holder.rect.pivot = {0.5f, 0.5f};
    // With the anchors stretched, the size is the die's own less this amount: a die of 76 has an
    // inset of 10.64 on each side, so the holder is 54.72 wide and stays centred.
    holder.rect.sizeDelta = {-2 * inset, -2 * inset};
    views.imagePosition = &holder;
    Node& marker = die.CreateChild("StateMarker");
    float markerSize = m.die * 0.34f;
    // The marker hangs over the top right corner by a fifth of its size. On a die of 76 it is
    // 25.84 wide, starts at about 55.3 and ends at about 81.2, so it sticks out by 5.2 to the
    // right and above.
    marker.rect = RectTransform::TopLeft(m.die - markerSize * 0.8f, -markerSize * 0.2f, markerSize,
                                         markerSize);
    marker.graphic = Graphic::Picture("Dice/StateScanner");
    marker.SetActive(false);
    views.stateMarker = &marker;
    auto zone = [&](const char* name) {
        Node& z = die.CreateChild(name);
        z.rect = RectTransform::Stretched(-4, -4, -4, -4);
        z.graphic = Graphic::Panel(kDropZone, 16, Palette::kAccent, 2);
        // No parent brought to the front: the row lays its dice out in their order.
        DropZone::Attach(z, kDropZoneScale);
        z.SetActive(false);
        return &z;
    };
    // The three zones cover the same square, 4 larger than the die on every side. They differ in
    // their name and in the view they fill.
    views.dropZoneCommander = zone("DropZoneCommander");
    views.dropZoneScanner = zone("DropZoneScanner");
    views.dropZoneInfirmary = zone("DropZoneInfirmary");
    // The die's own panel catches the pointer; it lets it through to the zones while dragged.
    Draggable::Attach(die, &die);
    die.AddBehaviour<ShipDie>(views, 0.15f);
}

void BuildDiceArea(Node& root, const Metrics& m, float top) {
    Node& area = root.CreateChild("PlayerDice");
    float height = m.size.y - top;
    area.rect = RectTransform::TopLeft(0, top, m.size.x, height);

    float rowWidth = 6 * m.die + 5 * m.dieGap;
    float rowHeight = m.die + 16;
    Node& row = area.CreateChild("ShipDiceRowTop");
    row.rect = RectTransform::TopLeft((m.size.x - rowWidth) * 0.5f, 4, rowWidth, rowHeight);
    LayoutGroup layout;
    layout.vertical = false;
    layout.spacing = m.dieGap;
    // The layout group sets the dice side by side, which is why BuildDie gives a die a size but no
    // position.
    row.layoutGroup = layout;
    // The count of six is also in the row's width above; the two have to change together or the
    // dice no longer sit centred.
    for (int i = 0; i < 6; ++i) BuildDie(row, i, m);

    DiceArea::Views views;
    // The lower panels take what the dice row leaves: on the phone the row ends at 96, the panels
    // start at 100 and are 212 - 100 - 8 = 104 high, so the 64 high button has 20 free above and
    // below.
    float panelTop = 4 + rowHeight + 4;
    float panelHeight = height - panelTop - 8;

    Node& player = area.CreateChild("PanelPlayerPhase");
    player.rect = RectTransform::TopLeft(0, panelTop, m.size.x, panelHeight);
    views.panelPlayerPhase = &player;
    Node& buttonNode = player.CreateChild(GameController::kInteractButtonName);
    buttonNode.rect = RectTransform::CentredAt(m.size.x * 0.5f, panelHeight * 0.5f, m.interactWidth,
                                               m.interactHeight);
    buttonNode.graphic = Graphic::Panel(Palette::kTextDisabled, 14, Color::FromHex(0x0A0F18), 2);
    buttonNode.button = Button{};
    Node& ping = buttonNode.CreateChild("InteractButtonPing");
    ping.rect = RectTransform::Stretched();
    // The centred pivot lets a change of scale spread evenly to all sides. Position and size are
    // then set to zero, so that with stretched anchors the frame still covers exactly the button.
    ping.rect.pivot = {0.5f, 0.5f};
    ping.rect.anchoredPosition = {0, 0};
    ping.rect.sizeDelta = {0, 0};
    ping.graphic = Graphic::Panel({0, 0, 0, 0}, 14, Palette::kAccent, 3);
    // The frame lies over the button and has to let the pointer through to it.
    ping.graphic->raycastTarget = false;
    ping.SetActive(false);
    Node& text = buttonNode.CreateChild("InteractButtonText");
    text.rect = RectTransform::Stretched();
    text.graphic = Graphic::Label(m.fontButton, true, TextAlign::Center, Palette::kText, false);
    InteractButton::Views buttonViews;
    buttonViews.button = &buttonNode;
    buttonViews.imgPing = &ping;
    buttonViews.text = &text;
    buttonViews.colorInteractGray = Palette::kTextDisabled;
    buttonViews.colorInteractBlue = Palette::kAccent;
    buttonViews.textOnGray = Palette::kText;
    buttonViews.textOnBlue = Palette::kPanelDark;
    buttonViews.colorInteractBusy = Palette::kPanelRaised;
    buttonViews.textBusy = Palette::kTextDisabled;
    buttonViews.animationDuration = 0.6f;
    buttonViews.animationRepeatDelay = 1.4f;
    views.interactButton = &buttonNode.AddBehaviour<InteractButton>(buttonViews);
    // Shown by the controller once the first threats are on the board.
    buttonNode.SetActive(false);
    // Until then a tap on its place is kept for it, and the place says so.
    Node& early = player.CreateChild(GameController::kEarlyRollName);
    // Copied from the button after its rectangle is final, so a tap lands on the same place before
    // and after the button appears. The clear panel is there to catch the tap; of this node and
    // its text only the text starts hidden.
    early.rect = buttonNode.rect;
    early.graphic = Graphic::Panel({0, 0, 0, 0}, 14);
    early.button = Button{};
    Node& earlyText =
        AddLabel(early, GameController::kEarlyRollTextName, "tid.interact.roll_queued", m.fontSmall,
                 true, TextAlign::Center, Palette::kTextSecondary);
    earlyText.rect = RectTransform::Stretched();
    earlyText.SetActive(false);

    Node& enemy = area.CreateChild("PanelEnemyPhase");
    // The enemy's panel takes the same rectangle as the player's, so the two are meant to be
    // swapped; the scene starts with the player's shown and this one hidden.
    enemy.rect = RectTransform::TopLeft(0, panelTop, m.size.x, panelHeight);
    Node& label = AddLabel(enemy, "EnemyPhaseLabel", "tid.game.enemy_phase", m.font, true,
                           TextAlign::Right, Palette::kTextSecondary);
    label.rect = RectTransform::TopLeft(0, 0, m.size.x * 0.5f - 16, panelHeight);
    Node& threatDie = enemy.CreateChild("EnemyDie");
    // Label and die stand 16 to either side of the middle. On the phone the die's side is min(104
    // - 8, 76) = 76, so it runs from 286 to 362, while the right-aligned label ends at 254.
    float dieSide = std::min(panelHeight - 8, m.die);
    threatDie.rect = RectTransform::CentredAt(m.size.x * 0.5f + 16 + dieSide * 0.5f,
                                              panelHeight * 0.5f, dieSide, dieSide);
    threatDie.graphic = Graphic::Picture("Die6Faces/die1", kThreatDieRegular);
    views.threatDie =
        &threatDie.AddBehaviour<Die6Face>(&threatDie, kThreatDieRegular, kThreatDieHighlighted);
    enemy.SetActive(false);
    views.panelEnemyPhase = &enemy;

    // Places for the selection prompts: over the dice row, and above it for a change of face.
    Node& prompt = area.CreateChild("PromptHolder");
    // The width and the horizontal place hold until GameColumns runs: SpanShip gives both prompt
    // holders the ship panel's extent and leaves the vertical numbers set here.
    prompt.rect = RectTransform::TopLeft(0, 0, m.size.x, height);
    views.promptHolder = &prompt;
    // The change of face keeps the dice in sight: its prompt takes the interact button's place
    // under them, which cannot be used meanwhile, and leaves the ship panel visible.
    Node& commanderPrompt = area.CreateChild("CommanderPromptHolder");
    commanderPrompt.rect = RectTransform::TopLeft(0, panelTop, m.size.x, panelHeight);
    views.commanderPromptHolder = &commanderPrompt;

    area.AddBehaviour<DiceArea>(views);
}

// --- Scene ----------------------------------------------------------------------------------

// Where achievement banners may rest, in the shower's units: under the result popup once the
// game is over, else in the threat column below its last card (at worst over the foot of the
// column), never over the top bar, the pause button, the ship or the dice.
std::optional<Rect> BannerArea(Engine& engine, Node& shower, Node& layout) {
    // World coordinates are turned into the shower's by taking off its top left corner. Nothing is
    // scaled, so the sizes pass through as they are.
    const Rect origin = shower.WorldRect();
    auto local = [&origin](float x, float y, float w, float h) {
        return Rect{x - origin.x, y - origin.y, w, h};
    };
    constexpr float kGap = 8;
    constexpr float kBanner = AchievementNotification::kHeight;
    const Rect screen = layout.WorldRect();
    if (PopupController* popups = Services::Of(engine).popupController) {
        // Other popups are passed over: the loop looks for the result popup alone, and without one
        // the banner goes to the threat column below.
        for (Behaviour* popup : popups->OpenPopups()) {
            if (!dynamic_cast<PopupGameResult*>(popup)) continue;
            // Where the panel ends once it has opened: it may still be growing into place.
            const Node& panel = popup->GetNode();
            // From the pivot down to the panel's bottom edge, then the gap. A panel 400 high with
            // a centred pivot at 480 ends at 480 + 0.5 * 400 = 680, so the banner may start at
            // 688.
            const float top =
                panel.WorldPosition().y + (1.0f - panel.rect.pivot.y) * panel.Size().y + kGap;
            return local(screen.x, top, screen.w, std::max(screen.y + screen.h - top, kBanner));
        }
    }
    Node* window = layout.FindIncludingInactive("EnemyScrollView");
    Node* column = window ? window->FindIncludingInactive("EnemyScrollViewContent") : nullptr;
    if (!window || !column) return std::nullopt;
    const Rect shown = window->WorldRect();
    float top = shown.y;
    // Finds the lowest edge among the cards that are active and not about to go. With no such card
    // the top stays at the window's own, so the banner rests where the first card would be.
    for (const auto& card : column->Children()) {
        if (card->IsDestroyed() || !card->ActiveSelf()) continue;
        const Rect rect = card->WorldRect();
        top = std::max(top, rect.y + rect.h);
    }
    const float bottom = shown.y + shown.h;
    top = std::clamp(top + kGap, shown.y + kGap, bottom - kBanner - kGap);
    return local(shown.x, top, shown.w, bottom - top);
}

std::unique_ptr<Node> Build(Engine& engine, const char* name, const Metrics& m) {
    engine.SetReferenceSize(m.size);
    auto root = std::make_unique<Node>(name);
    root->graphic = Graphic::Panel(Palette::kBackground, 0);
    // The starfield keeps its proportions and covers the whole screen, centred: the root does
    // not clip, so it also fills the bands beside a layout whose shape differs from the
    // screen's. Sized for the larger of the two layouts, it covers a widened phone layout too.
    Node& stars = root->CreateChild("Background");
    // The larger ratio covers both directions. For the phone that is max(1000 / 540, 1000 / 960),
    // about 1.85, which makes the starfield about 1000 x 1778 with its shape unchanged; the
    // smaller ratio would leave the sides bare.
    float cover = std::max(std::max(m.size.x, 1000.0f) / kStarfieldSize.x,
                           std::max(m.size.y, 1000.0f) / kStarfieldSize.y);
    // It grows with a wider or taller window, so no edge of it ever shows.
    ScreenFill::Attach(stars, ScreenFill::Mode::Cover, kStarfieldSize.x / kStarfieldSize.y,
                       kStarfieldSize * cover);
    stars.graphic = Graphic::Picture("Background/Starfield");

    root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();
    // Kept by reference because its views are built near the end of this function, after the
    // popups they must lie over.
    TutorialManager& tutorial =
        root->CreateChild("TutorialManager").AddBehaviour<TutorialManager>();

    // Each area is built for the scene's reference width; GameColumns then spreads them over
    // the whole window, in one column or two.
    Node& layout = root->CreateChild("GameLayout");
    layout.rect.anchorMin = layout.rect.anchorMax = layout.rect.pivot = {0.5f, 0.5f};
    layout.rect.sizeDelta = m.size;
    // The areas are stacked from the bottom edge up. On the phone the dice start at 960 - 212 =
    // 748 and the ship panel at 748 - 164 - 8 = 576.
    float diceTop = m.size.y - m.diceHeight;
    float shipTop = diceTop - m.shipHeight - 8;
    BuildThreatArea(layout, m);
    BuildShipPanel(layout, m, shipTop);
    BuildDiceArea(layout, m, diceTop);
    BuildPauseButton(layout, m);
    // These must be the same numbers the builders above used, since GameColumns moves and sizes
    // the areas but not what is inside them. The gap is not set: its default of 8 is the same 8
    // that separates ship and dice in shipTop.
    GameColumns::Sizes sizes;
    sizes.columnWidth = m.size.x;
    sizes.topBar = m.topBar;
    sizes.shipHeight = m.shipHeight;
    sizes.shipInset = m.ContentInset();
    sizes.diceHeight = m.diceHeight;
    sizes.columnGap = m.margin;
    sizes.pauseSide = m.topBar - 12;
    sizes.pauseMargin = m.ContentInset() + 6;
    // Runs after the four builders, because the nodes are looked up by name and the constructor
    // reads the log's rectangle at once to keep its place in the column. The log is built hidden,
    // hence the search that includes inactive nodes.
    layout.AddBehaviour<GameColumns>(
        GameColumns::Views{layout.FindIncludingInactive("ThreatArea"),
                           layout.FindIncludingInactive("ShipPanel"),
                           layout.FindIncludingInactive("PlayerDice"),
                           layout.FindIncludingInactive(GameController::kPauseButtonName),
                           {layout.FindIncludingInactive("PromptHolder"),
                            layout.FindIncludingInactive("CommanderPromptHolder")},
                           layout.FindIncludingInactive("EnemyTurnLog")},
        sizes);
    // Last of the game objects, so every area has started before the controller sets the
    // game up; the popups come after it and are drawn over everything.
    root->CreateChild("GameController").AddBehaviour<GameController>();
    PopupController& popups = PopupController::Create(*root);
    // The popups dim the whole window, whatever its shape.
    ScreenFill::Attach(popups.GetNode(), ScreenFill::Mode::Fill);
    // The templates are registered before the behaviours that follow are attached, so the popups
    // are known by the time GameScreens and KeyboardHelpKey come into the scene.
    GameScreens::RegisterPopups(popups.Templates());
    KeyboardHelp::RegisterPopup(popups.Templates());
    root->CreateChild("GameScreens").AddBehaviour<GameScreens>();
    root->CreateChild("KeyboardHelpKey").AddBehaviour<KeyboardHelpKey>();
    // The tutorial's messages and its tap-anywhere button lie over the popups.
    TutorialManager::BuildViews(*root, m.size, m.font, *layout.FindIncludingInactive("ShipPanel"),
                                *layout.FindIncludingInactive("PlayerDice"), tutorial);
    // Achievement banners slide in over the popups too (the result popup's victory).
    // Above the popups; only the achievement notifications come over it.
    FPSCounter::Create(*root);
    AchievementShower& shower = AchievementShower::Create(*root);
    // The area is worked out anew whenever the shower asks, so it follows resizing, cards and
    // popups. The captured shower and layout are nodes and behaviours of the returned tree:
    // handing the unique_ptr on does not move them, and the callback must not outlive that tree.
    shower.SetRestingArea(
        [&engine, &shower, &layout] { return BannerArea(engine, shower.GetNode(), layout); });
    return root;
}

Metrics PhoneMetrics() {
    Metrics m;
    m.size = {540, 960};
    m.diceHeight = 212;
    m.shipHeight = 164;
    // What the other parts leave: 960 - 212 - 164 - 8 - 8 - 64 - 44 = 460. One 8 is the gap
    // between ship and dice, the other is kept above the ship panel. The heights have to be set
    // before this line.
    m.threatsHeight = m.size.y - m.diceHeight - m.shipHeight - 8 - 8 - m.topBar - m.logHeight;
    m.threatsWidth = m.size.x;
    return m;
}

Metrics TabletMetrics(Vec2 size) {
    Metrics m;
    m.size = size;
    m.margin = 24;
    m.topBar = 72;
    m.die = 92;
    m.dieGap = 14;
    m.diceHeight = 236;
    m.shipHeight = 176;
    m.font = 24;
    m.fontSmall = 18;
    m.fontButton = 26;
    m.interactWidth = 360;
    m.interactHeight = 68;
    m.logHeight = 48;
    m.threatsHeight = m.size.y - m.diceHeight - m.shipHeight - 8 - 8 - m.topBar - m.logHeight;
    // The cards stop growing at 680, and the column is centred in what is wider. A layout 700 wide
    // gives 700 - 48 = 652, one 800 wide gives 680 with 60 on each side.
    m.threatsWidth = std::min(m.size.x - 2 * m.margin, 680.0f);
    return m;
}

}  // namespace

std::unique_ptr<Node> GameScene::BuildPhone(Engine& engine) {
    return Build(engine, "MainScenePhone", PhoneMetrics());
}

std::unique_ptr<Node> GameScene::BuildTablet(Engine& engine) {
    // The reference size depends on the screen at the moment of building; when the window changes
    // later, GameColumns rearranges the areas without a new build.
    Vec2 size = GameController::TabletReferenceSize(engine.GetPlatform().screen);
    return Build(engine, "MainSceneTablet", TabletMetrics(size));
}

// --- State dump and fixtures ------------------------------------------------------------------

namespace {

// Null both when no scene is loaded and when the loaded one has no game in it, such as a menu;
// callers have to check.
GameController* ControllerOf(Engine& engine) {
    Node* root = engine.Root();
    return root ? root->GetBehaviourInChildren<GameController>() : nullptr;
}

Indicators* IndicatorsOf(GameController& controller) {
    return controller.shipArea() ? controller.shipArea()->GetIndicators() : nullptr;
}

// Accepts a whole number within the range, both ends included, and writes `out` only on success.
// std::stoi stops at the first character that is no digit, so the length check refuses "3x", where
// it read one character of two. It throws on text without a number and on one too large for int,
// and both end in the catch as a plain false.
bool ParseCount(const std::string& text, int32_t min, int32_t max, int32_t& out) {
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        if (used != text.size() || value < min || value > max) return false;
        out = value;
        return true;
    } catch (...) {
        return false;
    }
}

// Runs `body` with the scene's controller once the game has been set up.
std::string WithGame(Engine& engine, const std::function<std::string(GameController&)>& body) {
    // An empty answer means the command was carried out; any other text says why it was not. The
    // body runs before this returns, so the callers' lambdas may capture their arguments by
    // reference.
    GameController* controller = ControllerOf(engine);
    if (!controller) return "this command needs a game scene";
    // A tick of zero seconds runs a frame without advancing the time. Set-up is then checked
    // again, so `body` never sees a controller that is not ready.
    if (!controller->IsSetUp()) engine.Tick(0.0f);  // the first frame sets the game up
    if (!controller->IsSetUp()) return "the game scene is not set up";
    return body(*controller);
}

}  // namespace

// Without a controller `out` is left as it came, so a missing "phase" tells that no game scene is
// loaded. With one, "dice" and "sections" are present even when empty, while the hull and shield
// entries appear only if the scene has indicators. Reading does not force the set-up, unlike the
// fixtures.
void GameScene::DumpState(Engine& engine, nlohmann::json& out) {
    GameController* controller = ControllerOf(engine);
    Node* root = engine.Root();
    if (!controller) return;
    out["phase"] = GameController::PhaseName(controller->Phase());
    ThreatArea* threats = controller->threatArea();
    out["round"] = threats ? threats->Round() : 1;
    nlohmann::json dice = nlohmann::json::array();
    if (DiceArea* area = controller->diceArea()) {
        for (ShipDie* die : area->dice) {
            dice.push_back({{"name", die->GetNode().Name()},
                            {"face", ShipDie::FaceName(die->GetFace())},
                            {"state", ShipDie::StateName(die->GetState())},
                            {"interactable", die->IsInteractable()}});
        }
    }
    out["dice"] = dice;
    if (Indicators* indicators = IndicatorsOf(*controller)) {
        out["hull"] = indicators->HpHull();
        out["shield"] = indicators->HpShield();
        out["shieldsOnline"] = indicators->GetShieldsOnline();
    }
    nlohmann::json sections = nlohmann::json::object();
    if (ShipArea* ship = controller->shipArea()) {
        // The keys are face names; a face without a section counts as 0 rather than being left
        // out.
        for (auto& [face, section] : ship->Sections()) {
            sections[ShipDie::FaceName(face)] = section ? section->GetAmount() : 0;
        }
    }
    out["sections"] = sections;
    const GameStats& stats = controller->GetGameStats();
    out["stats"] = {{"ShieldRecharges", stats.ShieldRecharges},
                    {"DieChanges", stats.DieChanges},
                    {"HullRepaired", stats.HullRepaired},
                    {"DamageTaken", stats.DamageTaken},
                    {"GameDurationCounted", stats.GameDurationCounted},
                    {"GameDuration", stats.GameDuration},
                    {"EnemiesRemaining", stats.EnemiesRemaining},
                    {"RoundHullRepaired", stats.RoundHullRepaired},
                    {"RoundDamageDealt", stats.RoundDamageDealt},
                    {"RoundDiceReturned", stats.RoundDiceReturned},
                    {"RoundDamageTaken", stats.RoundDamageTaken}};
    IGameInteractionState* state = controller->GetInteractionState();
    out["interaction"] = state ? nlohmann::json(state->Name()) : nlohmann::json(nullptr);
    InteractButton* button =
        controller->diceArea() ? controller->diceArea()->GetInteractButton() : nullptr;
    // The text's key is reported only while the button can be seen, counting hidden parents too,
    // so null means there is nothing to press.
    out["interactButton"] = button && button->GetNode().ActiveInHierarchy()
                                ? nlohmann::json(button->TextKey())
                                : nlohmann::json(nullptr);
    out["gameEnded"] = controller->IsGameEnded();
    // What the enemy turn's line tells, entry by entry, and whether it is on screen.
    if (EnemyTurnLog* log = controller->TurnLog()) out["enemyTurnLog"] = log->Entries();
    // How the game ended, as the result popup tells it: a defeat with hull left is a crew
    // locked out (every die in the infirmary or a scanner), else the ship was destroyed.
    if (controller->IsGameEnded()) {
        Indicators* indicators = IndicatorsOf(*controller);
        // Missing indicators count as no hull. A defeat with 3 hull left therefore reads
        // "crewBlocked" and one with 0 reads "shipDestroyed"; a victory is tested first and
        // ignores the hull.
        const bool hullLeft = indicators && indicators->HpHull() > 0;
        out["result"] = {{"victory", controller->IsVictory()},
                         {"reason", controller->IsVictory() ? "threatsDefeated"
                                    : hullLeft              ? "crewBlocked"
                                                            : "shipDestroyed"}};
    } else {
        out["result"] = nullptr;
    }
    out["dropZones"] = OpenDropZones(engine);
    TutorialManager* tutorial = root ? root->GetBehaviourInChildren<TutorialManager>() : nullptr;
    out["tutorialStep"] = tutorial ? tutorial->CurrentStepNumber() : 0;
    const std::string message = tutorial ? tutorial->CurrentMessageKey() : std::string();
    out["tutorialMessage"] = message.empty() ? nlohmann::json(nullptr) : nlohmann::json(message);
}

// Lists the enabled zones as owner and zone, for example "ShipDie01/DropZoneScanner" or
// "HullRow/DropZoneHull". The names come from the tree, so renaming a node changes this output.
nlohmann::json GameScene::OpenDropZones(Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    std::vector<DropZone*> zones;
    if (Node* root = engine.Root()) root->GetBehavioursInChildren(zones);
    for (DropZone* zone : zones) {
        if (!zone->IsEnabled()) continue;
        Node& node = zone->GetNode();
        Node* owner = node.Parent();
        std::string ownerName = owner ? owner->Name() : std::string();
        // A zone on a threat card goes by the name of the card's button, if it has one, in place
        // of the card's own node name.
        if (Enemy* card = owner ? owner->GetBehaviour<Enemy>() : nullptr) {
            if (Node* button = card->GetViews().button) ownerName = button->Name();
        }
        out.push_back(ownerName + "/" + node.Name());
    }
    return out;
}

// Each call makes a new table from command name to function. A command checks the number and form
// of its arguments before it touches the scene, then checks the game, and changes something only
// once all checks have passed, so a refused command leaves the values it would set as they were.
std::map<std::string, GameScene::Fixture> GameScene::Fixtures() {
    std::map<std::string, Fixture> commands;
    commands["die"] = [](Engine& engine, const std::vector<std::string>& args) -> std::string {
        if (args.size() != 3) return "'die' takes a die name, a face and a state";
        ShipDie::Face face;
        ShipDie::State state;
        if (!ShipDie::FaceFromName(args[1], face)) return "unknown face " + args[1];
        if (!ShipDie::StateFromName(args[2], state)) return "unknown state " + args[2];
        return WithGame(engine, [&](GameController& controller) -> std::string {
            ShipDie* die =
                controller.diceArea() ? controller.diceArea()->FindDie(args[0]) : nullptr;
            if (!die) return "no crew die named " + args[0];
            // As a restore does it: the face first, then the state.
            die->SetFace(face);
            die->SetState(state);
            // The die was changed from outside the normal flow of the game, so what the button
            // offers and which dice can be used are worked out again. The commands for hull and
            // shields refresh the button alone.
            controller.UpdateInteractButton();
            controller.UpdateDiceInteractability();
            return {};
        });
    };
    commands["hull"] = [](Engine& engine, const std::vector<std::string>& args) -> std::string {
        int32_t value = 0;
        // The upper limit matches the eight pips for which BuildShipPanel sizes the bar.
        if (args.size() != 1 || !ParseCount(args[0], 0, 8, value)) {
            return "'hull' takes a number from 0 to 8";
        }
        return WithGame(engine, [value](GameController& controller) -> std::string {
            Indicators* indicators = IndicatorsOf(controller);
            if (!indicators) return "the scene has no hull";
            indicators->SetHullForTesting(value);
            controller.UpdateInteractButton();
            return {};
        });
    };
    commands["shield"] = [](Engine& engine, const std::vector<std::string>& args) -> std::string {
        int32_t value = 0;
        if (args.size() != 1 || !ParseCount(args[0], 0, 4, value)) {
            return "'shield' takes a number from 0 to 4";
        }
        return WithGame(engine, [value](GameController& controller) -> std::string {
            Indicators* indicators = IndicatorsOf(controller);
            if (!indicators) return "the scene has no shields";
            // Zero is accepted while the shields are offline, as it claims no strength; anything
            // above needs 'shields-online 1' first.
            if (!indicators->GetShieldsOnline() && value > 0) return "the shields are offline";
            indicators->SetShieldForTesting(value);
            controller.UpdateInteractButton();
            return {};
        });
    };
    commands["shields-online"] = [](Engine& engine,
                                    const std::vector<std::string>& args) -> std::string {
        int32_t value = 0;
        if (args.size() != 1 || !ParseCount(args[0], 0, 1, value)) {
            return "'shields-online' takes 0 or 1";
        }
        return WithGame(engine, [value](GameController& controller) -> std::string {
            Indicators* indicators = IndicatorsOf(controller);
            if (!indicators) return "the scene has no shields";
            indicators->SetShieldsOnline(value == 1);
            controller.UpdateInteractButton();
            return {};
        });
    };
    commands["next-faces"] = [](Engine& engine,
                                const std::vector<std::string>& args) -> std::string {
        if (args.empty()) return "'next-faces' takes one or more faces";
        std::vector<ShipDie::Face> faces;
        for (const std::string& name : args) {
            ShipDie::Face face;
            // None is a valid face name elsewhere, as in the 'die' command, but is refused here.
            // All names are read before anything is queued, so one bad name among several queues
            // nothing.
            if (!ShipDie::FaceFromName(name, face) || face == ShipDie::Face::None) {
                return "a roll cannot show " + name;
            }
            faces.push_back(face);
        }
        Node* root = engine.Root();
        TutorialManager* tutorial =
            root ? root->GetBehaviourInChildren<TutorialManager>() : nullptr;
        // This does not go through WithGame, so it runs no frame and works before the game is set
        // up; faces can thus be waiting for the first roll. What it needs is the tutorial manager,
        // which holds the queue.
        if (!tutorial) return "this command needs a game scene";
        tutorial->QueueShipFaces(faces);
        return {};
    };
    commands["round"] = [](Engine& engine, const std::vector<std::string>& args) -> std::string {
        int32_t value = 0;
        if (args.size() != 1 || !ParseCount(args[0], 1, 9999, value)) {
            return "'round' takes a round number from 1 to 9999";
        }
        return WithGame(engine, [value](GameController& controller) -> std::string {
            ThreatArea* threats = controller.threatArea();
            if (!threats) return "round: the scene has no threat area";
            threats->SetRoundForTesting(value);
            return {};
        });
    };
    commands["stat"] = [](Engine& engine, const std::vector<std::string>& args) -> std::string {
        int32_t value = 0;
        if (args.size() != 2 || !ParseCount(args[1], 0, 1000000, value)) {
            return "'stat' takes a statistic and a count from 0 to 1000000";
        }
        return WithGame(engine, [&args, value](GameController& controller) -> std::string {
            GameStats& stats = controller.GetGameStats();
            // The table maps names to the fields of the controller's own statistics, not to
            // copies, so writing through a pointer changes the running game.
            std::map<std::string, int32_t*> counts = {
                {"ShieldRecharges", &stats.ShieldRecharges},
                {"DieChanges", &stats.DieChanges},
                {"HullRepaired", &stats.HullRepaired},
                {"DamageTaken", &stats.DamageTaken},
                {"EnemiesRemaining", &stats.EnemiesRemaining},
                {"RoundHullRepaired", &stats.RoundHullRepaired},
                {"RoundDamageDealt", &stats.RoundDamageDealt},
                {"RoundDiceReturned", &stats.RoundDiceReturned},
                {"RoundDamageTaken", &stats.RoundDamageTaken}};
            // The duration is a float and cannot be in a table of int32_t pointers, so it is
            // handled before the lookup, which would call it unknown.
            if (args[0] == "GameDuration") {
                stats.GameDuration = static_cast<float>(value);
                return {};
            }
            auto it = counts.find(args[0]);
            if (it == counts.end()) return "unknown statistic " + args[0];
            *it->second = value;
            return {};
        });
    };
    commands["achievement"] = [](Engine& engine,
                                 const std::vector<std::string>& args) -> std::string {
        int32_t value = 0;
        if (args.size() != 2 || !ParseCount(args[1], 0, 1000000, value)) {
            return "'achievement' takes an achievement and a count from 0 to 1000000";
        }
        // Progress belongs to the shared services and not to the scene, so no controller is asked
        // for.
        std::optional<Achievement> achievement = AchievementFromName(args[0]);
        if (!achievement) return "unknown achievement " + args[0];
        Services::Of(engine).Achievements().SetProgressForTesting(*achievement, value);
        return {};
    };
    commands["threat"] = [](Engine& engine, const std::vector<std::string>& args) -> std::string {
        int32_t index = 0;
        if (args.size() != 2 || args[1] != "stasis" || !ParseCount(args[0], 0, 999, index)) {
            return "'threat' takes a board position (from 0) and 'stasis'";
        }
        return WithGame(engine, [index](GameController& controller) -> std::string {
            ThreatArea* threats = controller.threatArea();
            // ParseCount has ruled out negative numbers, so checking the upper end is enough: with
            // three threats on the board the positions are 0 to 2.
            if (!threats || index >= static_cast<int32_t>(threats->Enemies().size())) {
                return "threat: no threat at board position " + std::to_string(index);
            }
            EnemyData& enemy = *threats->Enemies()[static_cast<size_t>(index)];
            // Asked before the general question below, so that a threat already in stasis gets its
            // own message.
            if (enemy.IsInStasis()) return "threat: " + enemy.GetName() + " is in stasis already";
            if (!enemy.CanBeStasisBeamed()) {
                return "threat: " + enemy.GetName() + " cannot be put in stasis";
            }
            enemy.StasisBeam();
            controller.UpdateDiceInteractability();
            return {};
        });
    };
    commands["mission"] = [](Engine& engine, const std::vector<std::string>& args) -> std::string {
        int32_t index = 0;
        if (args.size() != 2 || !ParseCount(args[1], 0, 999, index)) {
            return "'mission' takes a crew die and a board position (from 0)";
        }
        return WithGame(engine, [&args, index](GameController& controller) -> std::string {
            ShipDie* die =
                controller.diceArea() ? controller.diceArea()->FindDie(args[0]) : nullptr;
            if (!die) return "no crew die named " + args[0];
            ThreatArea* threats = controller.threatArea();
            if (!threats || index >= static_cast<int32_t>(threats->Enemies().size())) {
                return "mission: no threat at board position " + std::to_string(index);
            }
            EnemyData& enemy = *threats->Enemies()[static_cast<size_t>(index)];
            const std::string face = ShipDie::FaceName(die->GetFace());
            // Only a die with no state may go; the tests run from the die to the mission, and each
            // one returns before anything is assigned.
            if (die->GetState() != ShipDie::State::None) {
                return "mission: " + args[0] + " is " + ShipDie::StateName(die->GetState()) +
                       "; only a die in the pool goes on a mission";
            }
            if (!enemy.CanBeAssignedToMission(die->GetFace())) {
                return "mission: the mission of " + enemy.GetName() + " takes no " + face +
                       " die now";
            }
            // Tries the assignment on a list of faces first: those already on the mission plus
            // this die's. If one die is assigned, two faces are tested. A complete mission is
            // refused, because the command is for a threat with a mission under way and completing
            // it would make the threat leave.
            std::vector<CrewDieFace> faces;
            for (const ShipDie* assigned : enemy.AwayMission().AssignedDice()) {
                faces.push_back(assigned->GetFace());
            }
            faces.push_back(die->GetFace());
            if (enemy.AwayMission().IsFulfilledBy(faces)) {
                return "mission: " + args[0] + " would complete the mission of " + enemy.GetName() +
                       ", and the threat would leave";
            }
            enemy.AssignToMission(*die);
            // The die has left the pool, so both the button's offer and the usable dice are
            // brought up to date, as after the 'die' command.
            controller.UpdateInteractButton();
            controller.UpdateDiceInteractability();
            return {};
        });
    };
    return commands;
}
