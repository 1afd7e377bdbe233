#pragma once

// The screen's aspect as the layout components see it: the longer side over the shorter one, so that either
// orientation gives the same number and a square screen gives 1.
float ScreenAspect();
