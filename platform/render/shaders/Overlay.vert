#version 330 core
// The screen interface: positions in window pixels from the top left.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreen;
// The item's transform: its own pixels onto the screen's.
uniform vec2 uAxisX;
uniform vec2 uAxisY;
uniform vec2 uOffset;

out vec2 vPixel;
out vec2 vUv;
out vec4 vColor;

void main() {
  vPixel = aPosition;
  vUv = aUv;
  vColor = aColor;
  vec2 p = uAxisX * aPosition.x + uAxisY * aPosition.y + uOffset;
  gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
