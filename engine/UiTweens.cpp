#include "engine/UiTweens.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"

namespace engine {

Tween DOFade(SpriteRenderer& renderer, float endAlpha, float duration) {
    SpriteRenderer* r = &renderer;
    return Tweens::To(renderer.gameObject(), r, [r] { return r->color.a; }, [r](float v) { r->color.a = v; },
                      endAlpha, duration);
}

Tween DOFade(Image& image, float endAlpha, float duration) {
    Image* i = &image;
    return Tweens::To(image.gameObject(), i, [i] { return i->color.a; }, [i](float v) { i->color.a = v; },
                      endAlpha, duration);
}

Tween DOFade(Text& text, float endAlpha, float duration) {
    Text* t = &text;
    return Tweens::To(text.gameObject(), t, [t] { return t->color.a; }, [t](float v) { t->color.a = v; },
                      endAlpha, duration);
}

Tween DOFade(CanvasGroup& group, float endAlpha, float duration) {
    CanvasGroup* g = &group;
    return Tweens::To(group.gameObject(), g, [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, endAlpha,
                      duration);
}

Tween DOFade(TextMesh& text, float endAlpha, float duration) {
    TextMesh* t = &text;
    return Tweens::To(text.gameObject(), t, [t] { return t->color.a; }, [t](float v) { t->color.a = v; },
                      endAlpha, duration);
}

Tween DOFillAmount(Image& image, float endAmount, float duration) {
    Image* i = &image;
    return Tweens::To(image.gameObject(), i, [i] { return i->fillAmount(); },
                      [i](float v) { i->SetFillAmount(v); }, Mathf::Clamp01(endAmount), duration);
}

Tween DOAnchorPos(RectTransform& rect, Vec2 end, float duration) {
    RectTransform* r = &rect;
    return Tweens::To(rect.gameObject(), r, [r] { return Vec3{r->anchoredPosition}; },
                      [r](Vec3 v) { r->anchoredPosition = v.xy(); }, Vec3{end}, duration);
}

Tween DOAnchorPosX(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    return Tweens::To(rect.gameObject(), r, [r] { return r->anchoredPosition.x; },
                      [r](float v) { r->anchoredPosition.x = v; }, end, duration);
}

Tween DOAnchorPosY(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    return Tweens::To(rect.gameObject(), r, [r] { return r->anchoredPosition.y; },
                      [r](float v) { r->anchoredPosition.y = v; }, end, duration);
}

}  // namespace engine
