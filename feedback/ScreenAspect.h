#pragma once

// The screen's aspect as the layout components see it: the longer side over the shorter one, so that either
// orientation gives the same number and a square screen gives 1.
float ScreenAspect();

// The portrait shapes the layout is made for, as height over width: from a tablet's 4:3 (where the canvas
// matches height) to a tall phone's 2:1 (where the camera sees more of the world). A window of another shape
// keeps the game to the nearest of them.
constexpr float kSquarestPortraitAspect = 4.0f / 3.0f;
constexpr float kTallestPortraitAspect = 2.0f;
