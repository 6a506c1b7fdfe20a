/*
 * Marks the engine's layout list stale; a node without an engine skips this.
 */
#include "platform/LayoutGroupPart.h"

#include "platform/Engine.h"
#include "platform/Node.h"

void LayoutGroupPart::NoteChange() {
    if (Engine* engine = _owner.GetEngine()) engine->NoteLayoutGroupsChanged();
}
