#pragma once

#include "engine/Math.h"

namespace engine {

// A layout that knows which of its children can show inside a clipping rectangle (a long list in a scroll
// view): the UI walk then visits only those, so that a list of a hundred thousand rows costs a frame what a
// screenful does. The children left out must draw nothing inside the rectangle, and their selectables tint
// only their own graphics.
class ChildCulling {
public:
    virtual ~ChildCulling() = default;
    // The sibling indices [first, last] that may show inside `clip` (in the object's own units, relative to
    // its pivot); false when it cannot tell (then every child is visited).
    virtual bool ChildrenInside(const Rect& clip, int& first, int& last) const = 0;
};

}  // namespace engine
