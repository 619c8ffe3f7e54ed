// How far the battle's map pans: the stage's picture (hung from its top-left corner) keeps covering the
// visible rectangle, so every part of the map it shows can be panned into view, and no further (on an
// uncropped frame the visible rectangle is the whole screen).
#pragma once

#include "engine/geometry.h"

// The picture's top-left corner moved as little as needed to cover `screen`. A picture narrower than
// the screen stays right-aligned and one lower than it top-aligned: the two edge rules alone would move
// such a picture back and forth on alternate calls.
eng::Vec2 keepPictureCovering(eng::Vec2 topLeft, eng::Size picture, const eng::Rect& screen);
