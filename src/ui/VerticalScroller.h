#pragma once

#include <string>

class Node;

// Lets a drag anywhere on a list, or the mouse wheel over it, scroll it inside its clipping
// viewport. The content hangs from the viewport's top edge; scrolling moves it up by the
// offset, from 0 (top) to MaxScroll() (its bottom at the viewport's bottom).
class VerticalScroller {
public:
    VerticalScroller() = default;
    VerticalScroller(const VerticalScroller&) = delete;
    VerticalScroller& operator=(const VerticalScroller&) = delete;

    // Installs the drag on `content` (a child of `viewport`); a clear surface catches the
    // drags between its children when it draws nothing itself.
    void Attach(Node& viewport, Node& content);
    // Makes `viewport` a clipping scroll view holding a new column named `contentName` (its
    // children stacked top down, as wide as the viewport), attaches to both and returns the
    // column.
    Node& AttachColumn(Node& viewport, const std::string& contentName, float spacing,
                       float padding = 0);

    // Whether the viewport lets its content scroll vertically (its scroll view's flag); while
    // it does not, the content stays at the top.
    bool ScrollEnabled() const;
    void SetScrollEnabled(bool enabled);

    float Scroll() const;
    // 0 while scrolling is off or the content fits.
    float MaxScroll() const;
    void SetScroll(float offset);

private:
    Node* _viewport = nullptr;
    Node* _content = nullptr;
    float _dragStartPointer = 0;
    float _dragStartScroll = 0;
};
