// FLAT: one colour, no picture, for the flat cells of overlays and plain
// boxes; the cheapest fill there is. PRESENT: the finished frame onto the
// window, every pixel opaque.
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

layout(location = 0) out vec4 outColor;

void main() {
#if defined(FLAT)
  outColor = vColor;
#elif defined(PRESENT)
  outColor = vec4(texture(uTexture, vUv).rgb, 1.0);
#else
  vec4 color = vColor * texture(uTexture, vUv);
  // Clear parts of overlays (the scope's window) cost no blending.
  if (color.a < 0.004) discard;
  outColor = color;
#endif
}
