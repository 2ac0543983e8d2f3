// How the scene's directional lights colour the solids the AR camera draws:
// an ambient share plus the lights' intensities, tinted by each light's
// colour (or its colour temperature, when the render settings say lights
// use colour temperature). A scene without directional lights is drawn as
// before, untinted. Called by the scene renderer once per frame.
#pragma once

#include "engine/Math.h"

namespace engine {

class World;

// The colour of black-body light at `kelvin` (1000 K to 40000 K), normalised
// so its brightest channel is 1.
Color colorOfTemperature(float kelvin);

// The factor each solid's colour is multiplied by this frame.
Color sceneLightTint(World& world);

}  // namespace engine
