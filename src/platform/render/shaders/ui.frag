in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

layout(location = 0) out vec4 outColor;

void main() {
  vec4 color = vColor * texture(uTexture, vUv);
  // Clear parts of overlays (the scope's window) cost no blending.
  if (color.a < 0.004) discard;
  outColor = color;
}
