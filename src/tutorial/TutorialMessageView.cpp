/*
 * Fills the box with a translated text and, at each update, shifts it by as much as its anchor has
 * moved.
 */
#include "tutorial/TutorialMessageView.h"

#include <algorithm>

#include "platform/Node.h"
#include "services/LocalizedText.h"

void TutorialMessageView::SetTextKey(const std::string& tid) {
    _textKey = tid;
    if (!Text) return;
    LocalizedText* label = Text->GetBehaviour<LocalizedText>();
    if (!label) label = &Text->AddBehaviour<LocalizedText>();
    label->SetTid(tid);
}

void TutorialMessageView::ShowTapHint(bool shown) {
    if (_hint) _hint->SetActive(shown);
}

void TutorialMessageView::Update(float) {
    FollowAnchor();
}

void TutorialMessageView::FollowAnchor() {
    Node& box = GetNode();
    const Node* parent = box.Parent();
    // With no anchor set or no parent, `home` and the box stay where they are.
    if (!_anchor.node || !parent) return;
    const Rect world = _anchor.node->WorldRect();
    const Vec2 topLeft = parent->WorldToContent({world.x, world.y});
    const Vec2 bottomRight = parent->WorldToContent({world.x + world.w, world.y + world.h});
    const Vec2 size = box.Size();
    const float bottom =
        topLeft.y + (bottomRight.y - topLeft.y) * _anchor.edge + _anchor.bottomOffset;
    // The larger value keeps the box's top at or below 0: for a box 100 high with its bottom at
    // 80, 80 - 50 = 30 is raised to 50.
    const Vec2 followed{(topLeft.x + bottomRight.x) * 0.5f,
                        std::max(size.y * 0.5f, bottom - size.y * 0.5f)};
    if (followed == home) return;
    box.rect.anchoredPosition = box.rect.anchoredPosition + (followed - home);
    home = followed;
}
