/*
 * Passes a click on to whatever listens to onClick.
 */
#include "engine/Button.h"

namespace engine {

void Button::OnClick() { onClick.Invoke(); }

}  // namespace engine
