#include "tutorial/TutorialMessageView.h"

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
