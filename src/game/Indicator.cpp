/*
 * Colours a pip green for a shield point or orange for a hull point, creating the node's graphic
 * if missing.
 */
#include "game/Indicator.h"

#include "platform/Node.h"

Color Indicator::GetColor(Type type) {
    return type == Type::Shield ? Color::FromRgba8(103, 255, 0, 255)
                                : Color::FromRgba8(255, 156, 0, 255);
}

void Indicator::SetType(Type type) {
    _type = type;
    Node& pip = _pip ? *_pip : GetNode();
    if (!pip.graphic) pip.graphic.emplace();
    pip.graphic->color = GetColor(type);
}
