#version 330 core
// The text shader's vertex stage: the shared one's, but a glyph quad that
// falls under a pixel on screen along either of its axes is widened to one
// pixel about its centre, as the screen interface's glyphs are, so a thin
// letter (an i, an l) of text standing in the world never rasters to
// nothing; its image is unchanged, the coverage spread over the pixel. The
// normal carries the corner's offset from its quad's centre in the mesh's
// units, in its plane; any other normal (none, or the up a mesh without
// normals is given) leaves the vertex where it is.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv0;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec2 uViewport;  // the target's size in pixels

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;

vec2 Pixels(vec3 local) {
  vec4 clip = uViewProjection * (uModel * vec4(local, 1.0));
  return clip.xy / max(abs(clip.w), 1e-6) * 0.5 * uViewport;
}

// The factor that brings a half extent `reach` (along one axis of the
// quad) from `centre` to at least half a pixel on screen.
float Widen(vec3 centre, vec3 reach) {
  float extent = length(Pixels(centre + reach) - Pixels(centre));
  return extent < 0.5 ? 0.5 / max(extent, 1e-4) : 1.0;
}

void main() {
  vec3 local = aPosition;
  vec3 centre = aPosition - aNormal;
  if (aNormal.x != 0.0 && aNormal.y != 0.0 && aNormal.z == 0.0) {
    vec3 across = vec3(aNormal.x, 0.0, 0.0);
    vec3 up = vec3(0.0, aNormal.y, 0.0);
    local = centre + across * Widen(centre, across) + up * Widen(centre, up);
  }
  vec4 world = uModel * vec4(local, 1.0);
  vWorld = world.xyz;
  vNormal = vec3(0.0, 0.0, -1.0);
  vColor = aColor;
  vUv = aUv0;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
