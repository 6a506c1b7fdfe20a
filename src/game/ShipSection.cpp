/*
 * Stores a section's count and writes it to the label, creating the text graphic when missing.
 */
#include "game/ShipSection.h"

#include <string>

#include "platform/Node.h"

void ShipSection::SetAmount(int32_t amount) {
    _amount = amount;
    if (!text) return;
    if (!text->graphic) {
        text->graphic.emplace();
        text->graphic->kind = Graphic::Kind::Text;
    }
    text->graphic->text = "x" + std::to_string(amount);
}
