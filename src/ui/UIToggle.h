#pragma once

#include <string>

#include "platform/Behaviour.h"

class Node;

// The on/off switch picture of the options and pause menus: the "on" picture tinted white or
// the "off" picture tinted gray.
class UIToggle : public Behaviour {
public:
    static constexpr const char* kDefaultOn = "UI/ToggleOn";
    static constexpr const char* kDefaultOff = "UI/ToggleOff";

    UIToggle(std::string imgToggleOn = kDefaultOn, std::string imgToggleOff = kDefaultOff)
        : _imgToggleOn(std::move(imgToggleOn)), _imgToggleOff(std::move(imgToggleOff)) {}

    // The picture node to switch; without one, the first picture found on or under this
    // node is used.
    void SetImage(Node* img) { _img = img; }
    void SetActive(bool active);
    bool IsOn() const { return _on; }

private:
    Node* FindImage();

    Node* _img = nullptr;
    std::string _imgToggleOn;
    std::string _imgToggleOff;
    bool _on = false;
};
