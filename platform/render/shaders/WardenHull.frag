#version 330 core
// The Warden's outline hulls: back faces of a grown copy of the body, drawn
// flat in _Color; a zero _OutlineWidth draws nothing.
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 _Color;
uniform float _OutlineWidth;

out vec4 fragColor;

void main() {
  if (_OutlineWidth <= 0.0) discard;
  fragColor = vec4(_Color.rgb, 1.0);
}
