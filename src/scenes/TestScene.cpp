/*
 * Builds a small scene to try text, a picture, a sound and a tap. Build makes the nodes and puts
 * TestSceneController on the root; the controller finds the button and the counter by name, so the
 * names in both places must agree, and Start needs the finished tree.
 */
#include "scenes/TestScene.h"

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/AudioMaster.h"
#include "ui/AnimationScaleTo.h"
#include "ui/AnimationSequence.h"
#include "ui/AnimationTarget.h"

namespace {

// Counts taps on the button and quits on the back key.
class TestSceneController : public Behaviour {
public:
    void Start() override {
        Node* button = GetNode().Find("TestButton");
        // The listener holds a bare pointer to this controller, so it must not be called once the
        // controller is gone.
        button->button->AddTapListener([this] { OnTapped(); });
    }
    void Update(float) override {
        if (GetEngine().BackPressedThisFrame()) GetEngine().Quit();
    }

private:
    void OnTapped() {
        AudioMaster::Play(GetEngine(), AudioMaster::SoundId::Click);
        ++_taps;
        Node* label = GetNode().Find("TapCount");
        label->graphic->text = fmt::format("Taps: {}", _taps);
        Node* button = GetNode().Find("TestButton");
        auto pulse = std::make_unique<AnimationSequence>();
        // Grows to 1.15 and then returns to 1.0, so the button ends at its normal size.
        pulse->Add<AnimationScaleTo>(0.08f, 1.15f).Add<AnimationScaleTo>(0.12f, 1.0f);
        AnimationTarget::Of(*button).RunAnimation(std::move(pulse));
    }
    int _taps = 0;
};

Node& AddText(Node& parent, const char* name, const std::string& text, float y, float size) {
    Node& n = parent.CreateChild(name);
    n.rect.anchorMin = {0, 0};
    n.rect.anchorMax = {1, 0};
    n.rect.pivot = {0.5f, 0};
    n.rect.anchoredPosition = {0, y};
    // The anchors span the parent's width and -40 takes 40 off it, leaving 20 on each side. The
    // height follows the font: size 44 gives 70.4.
    n.rect.sizeDelta = {-40, size * 1.6f};
    Graphic g;
    g.kind = Graphic::Kind::Text;
    g.text = text;
    g.fontSize = size;
    g.color = Color::FromHex(0xE8F0FF);
    // Keeps a label from taking the tap meant for the button under it.
    g.raycastTarget = false;
    n.graphic = g;
    return n;
}

}  // namespace

std::unique_ptr<Node> TestScene::Build(Engine&) {
    auto root = std::make_unique<Node>("TestSceneRoot");
    Graphic background;
    background.color = Color::FromHex(0x0B1020);
    root->graphic = background;
    root->AddBehaviour<TestSceneController>();
    root->CreateChild("AudioMaster").AddBehaviour<AudioMaster>();

    AddText(*root, "Title", "<b>Crewroll</b>", 80, 44);
    AddText(*root, "Subtitle", "Six dice. One ship. Every threat.", 150, 22);

    Node& picture = root->CreateChild("Picture");
    picture.rect.sizeDelta = {160, 160};
    picture.rect.anchoredPosition = {0, -60};
    Graphic image;
    image.kind = Graphic::Kind::Image;
    image.image = "DieFaces/Tactical";
    image.raycastTarget = false;
    picture.graphic = image;

    Node& button = root->CreateChild("TestButton");
    button.rect.sizeDelta = {260, 72};
    button.rect.anchoredPosition = {0, 160};
    Graphic panel;
    panel.color = Color::FromHex(0x2F6FEB);
    panel.cornerRadius = 16;
    button.graphic = panel;
    // Start adds its tap listener through this member, so it has to be set before the controller
    // starts.
    button.button = Button{};
    AddText(button, "TestButtonLabel", "Tap me", 14, 26);

    AddText(*root, "TapCount", "Taps: 0", 720, 24);
    return root;
}
