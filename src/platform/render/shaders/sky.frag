// Skybox materials: a vertical gradient (a ramp texture from the zenith at
// its top row to the nadir at its bottom, tinted) or a cube map.
in vec3 vDirection;

uniform int uCube;
uniform vec4 uColor;
uniform sampler2D uRamp;
uniform samplerCube uCubeMap;

layout(location = 0) out vec4 outColor;

void main() {
  vec3 d = normalize(vDirection);
  if (uCube != 0) {
    outColor = vec4(uColor.rgb * texture(uCubeMap, d).rgb, 1.0);
  } else {
    float v = 0.5 - asin(clamp(d.y, -1.0, 1.0)) / 3.14159265;
    outColor = vec4(uColor.rgb * texture(uRamp, vec2(0.5, v)).rgb, 1.0);
  }
}
