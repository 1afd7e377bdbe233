#pragma once

#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {

class CanvasGroup;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
class TextMesh;

// Tween shortcuts for the UI and the world renderers. Each targets the component (Tweens::Kill(&image)
// stops it), is owned by the component's object (destroying it kills the tween) and uses the default ease.
Tween DOFade(SpriteRenderer& renderer, float endAlpha, float duration);
Tween DOFade(Image& image, float endAlpha, float duration);
Tween DOFade(Text& text, float endAlpha, float duration);
Tween DOFade(CanvasGroup& group, float endAlpha, float duration);
Tween DOFade(TextMesh& text, float endAlpha, float duration);
Tween DOFillAmount(Image& image, float endAmount, float duration);
Tween DOAnchorPos(RectTransform& rect, Vec2 end, float duration);
Tween DOAnchorPosX(RectTransform& rect, float end, float duration);
Tween DOAnchorPosY(RectTransform& rect, float end, float duration);

}  // namespace engine
