#pragma once

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Node;

// One pip of a hull or shield bar: a picture in the bar's colour with a mask laid over it that
// is dark while the point is missing and clear while it is there.
class Indicator : public Behaviour {
public:
    enum class Type : int32_t { Hull = 0, Shield = 1 };

    // `pip` is the coloured picture, `mask` the picture laid over it.
    Indicator(Node* pip, Node* maskNode) : mask(maskNode), _pip(pip) {}

    static Color GetColor(Type type);
    // Colours the pip with its type's colour.
    void SetType(Type type);
    Type GetType() const { return _type; }
    Node* Pip() const { return _pip; }

    // The picture over the pip whose colour switches between the dark and the clear mask.
    Node* mask = nullptr;

private:
    Node* _pip = nullptr;
    Type _type = Type::Hull;
};
