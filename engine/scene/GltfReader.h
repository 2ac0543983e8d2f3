// Reads the triangles and materials of a glTF 2.0 file (.glb, or .gltf with
// its buffers beside it) into MeshData. glTF is right-handed; the engine is
// left-handed, so z is mirrored (the file's front, +Z, becomes -z: the side a
// built-in quad shows to a camera looking along +z); front faces stay
// counter-clockwise as a camera in front of them sees them. AssetReader calls it while a
// scene file is read, so a broken file is a scene error.
#pragma once

#include <string>

#include "engine/Mesh.h"

namespace engine {

struct GltfReadResult {
    std::shared_ptr<const MeshData> data;  // null on failure
    std::string error;                     // why it failed, naming the file
};

class GltfReader {
public:
    // Without `meshName`, every mesh placed in the file's default scene (or
    // its first scene), with the nodes' transforms applied. With it, that one
    // mesh as it is in its own space.
    static GltfReadResult read(const std::string& path, const std::string& meshName = "");
    // As read(), but a file already read and unchanged since (same time and
    // size) shares the data still held from then: scenes loaded again, or
    // several assets naming one file and mesh, parse it once.
    static GltfReadResult load(const std::string& path, const std::string& meshName = "");
};

}  // namespace engine
