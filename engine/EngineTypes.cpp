/*
 * Fills the given type registry with the engine's component types, pairing each C++ class with a
 * text name equal to its class name. The calls run in the order written, which matters where one
 * type builds on another, so a new entry belongs below its base. The function keeps no state of
 * its own and works only on the registry passed in.
 */
#include "engine/EngineTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace engine {

void registerEngineTypes(TypeRegistry& types) {
    types.add<Renderer>("Renderer");
    types.add<Animation>("Animation");
    types.add<Animator>("Animator");
    types.add<AudioSource>("AudioSource");
    types.add<Camera>("Camera");
    types.add<Collider>("Collider");
    types.add<Light>("Light");
    types.add<MeshRenderer>("MeshRenderer");
    types.add<ParticleSystem>("ParticleSystem");
    types.add<Canvas>("Canvas");
    types.add<UiButton>("UiButton");
    types.add<UiImage>("UiImage");
    types.add<UiRect>("UiRect");
    types.add<UiText>("UiText");
}

}  // namespace engine
