/*
 * Builds tweens that move one property of a UI or world component to an end value. Each shortcut
 * hands Tweens::To the owning game object, the component's address as target, a getter and setter
 * pair, the end value and the duration, so the shortcuts differ mainly in the property their
 * lambdas touch. Components that are drawn in one colour share a template, and the others spell
 * out their own pair.
 */
#include "engine/UiTweens.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"

namespace engine {
namespace {
// The alpha of the colour of anything drawn in one `color`.
template <typename Drawn>
Tween FadeColor(Drawn& drawn, float endAlpha, float duration) {
    // Both lambdas copy this pointer and outlive the call, so the component has to stay at the
    // same address while the tween runs.
    Drawn* d = &drawn;
    return Tweens::To(drawn.gameObject(), d, [d] { return d->color.a; }, [d](float v) { d->color.a = v; }, endAlpha,
                      duration);
}
}  // namespace

Tween DOFade(SpriteRenderer& renderer, float endAlpha, float duration) {
    return FadeColor(renderer, endAlpha, duration);
}

Tween DOFade(Image& image, float endAlpha, float duration) {
    return FadeColor(image, endAlpha, duration);
}

Tween DOFade(Text& text, float endAlpha, float duration) {
    return FadeColor(text, endAlpha, duration);
}

Tween DOFade(CanvasGroup& group, float endAlpha, float duration) {
    CanvasGroup* g = &group;
    // A canvas group holds its alpha in a field of its own, not in a colour, so the shared
    // template does not fit it.
    return Tweens::To(group.gameObject(), g, [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, endAlpha,
                      duration);
}

Tween DOFade(TextMesh& text, float endAlpha, float duration) {
    return FadeColor(text, endAlpha, duration);
}

Tween DOFillAmount(Image& image, float endAmount, float duration) {
    Image* i = &image;
    // The end is clamped before the tween is made: 1.5 becomes 1, so the tween heads for a value
    // the fill can take.
    return Tweens::To(image.gameObject(), i, [i] { return i->fillAmount(); },
                      [i](float v) { i->SetFillAmount(v); }, Mathf::Clamp01(endAmount), duration);
}

Tween DOAnchorPos(RectTransform& rect, Vec2 end, float duration) {
    RectTransform* r = &rect;
    // The position travels as a Vec3, and xy() drops the third component again on each write.
    return Tweens::To(rect.gameObject(), r, [r] { return Vec3{r->anchoredPosition}; },
                      [r](Vec3 v) { r->anchoredPosition = v.xy(); }, Vec3{end}, duration);
}

Tween DOAnchorPosX(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    // Only x is written, so a tween of y on the same rect can run alongside without overwriting
    // it.
    return Tweens::To(rect.gameObject(), r, [r] { return r->anchoredPosition.x; },
                      [r](float v) { r->anchoredPosition.x = v; }, end, duration);
}

Tween DOAnchorPosY(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    return Tweens::To(rect.gameObject(), r, [r] { return r->anchoredPosition.y; },
                      [r](float v) { r->anchoredPosition.y = v; }, end, duration);
}

}  // namespace engine
