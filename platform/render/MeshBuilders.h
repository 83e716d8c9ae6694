#pragma once
// Procedural stand-in meshes. All are centred on the origin, with normals,
// tangents and uv0, front faces clockwise seen from outside. Segment counts
// below 3 (rings) or 1 (stacks) are raised to those.
#include "platform/render/Mesh.h"

namespace platform::MeshBuilders {

// `size` in x and y, facing -z (toward a camera that looks along +z).
MeshPtr Quad(Vector2 size = {1.0f, 1.0f});
// The plane primitive: `size` in x and z, facing +y, 10 m a side by default.
MeshPtr Plane(Vector2 size = {10.0f, 10.0f});
MeshPtr Box(Vector3 size = {1.0f, 1.0f, 1.0f});
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int stacks = 16);
// Along y, `height` end to end, with caps.
MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Along y, `height` end to end including both half-sphere ends.
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int stacks = 8);
// Base at y = -height/2, tip at +height/2, with a base cap.
MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// In the xz plane, facing +y.
MeshPtr Disc(float radius = 0.5f, int segments = 32);
MeshPtr Ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 32);
// The cap of a sphere of `radius` around +y, `degrees` from the pole to its
// rim (90 is a half sphere), seated with its rim at y = 0.
MeshPtr DomePatch(float radius = 1.0f, float degrees = 90.0f, int segments = 24, int stacks = 8);

}  // namespace platform::MeshBuilders
