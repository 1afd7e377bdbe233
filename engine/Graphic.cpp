#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vec2 screenPoint) const { return rectTransform().ContainsScreenPoint(screenPoint); }

// A graphic is always laid out by a rect transform; make sure it has one from the start.
void Graphic::Awake() { RectTransform::Of(gameObject()); }

}  // namespace engine
