/*
 * Writes translated text into a label's node, creating the graphic when needed. SetTid, OnEnable
 * and TranslateAll all end in Translate, which reads the table current at that moment.
 */
#include "services/LocalizedText.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "services/LocalizationManager.h"
#include "services/Services.h"

void LocalizedText::SetTid(std::string tid, std::vector<std::string> args) {
    _tid = std::move(tid);
    _args = std::move(args);
    Translate();
}

void LocalizedText::Translate() {
    Engine* engine = GetNode().GetEngine();
    // Services::Of needs a game context, so this check comes first; the stored key is translated
    // at a later call.
    if (!engine || !engine->GameContext()) return;
    Node& node = GetNode();
    if (!node.graphic) {
        Graphic text;
        text.kind = Graphic::Kind::Text;
        text.raycastTarget = false;
        node.graphic = text;
    }
    LocalizationManager& localization = Services::Of(*engine).Localization();
    node.graphic->text =
        _args.empty() ? localization.Translate(_tid) : localization.TranslateWithArgs(_tid, _args);
}

void LocalizedText::TranslateAll(Engine& engine) {
    // Without a root there are no labels to visit.
    if (!engine.Root()) return;
    std::vector<LocalizedText*> labels;
    engine.Root()->GetBehavioursInChildren(labels);
    for (LocalizedText* label : labels) label->Translate();
}
