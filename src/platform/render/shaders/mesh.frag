// One sun, an ambient term that darkens faces turned to the ground, a
// shadow map, distance fog.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uLit;           // 0: colour and texture only
uniform vec3 uSunDirection; // towards the sun
uniform vec3 uSunColor;     // colour times intensity; black without a sun
uniform vec3 uAmbient;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPosition;
uniform int uFogMode;       // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogParams;    // density, start, end
uniform vec3 uFogColor;

layout(location = 0) out vec4 outColor;

float Shadow() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  return texture(uShadowMap, p);
}

float Fog(float distance) {
  if (uFogMode == 1) return clamp((uFogParams.z - distance) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return exp(-uFogParams.x * distance);
  if (uFogMode == 3) {
    float d = uFogParams.x * distance;
    return exp(-d * d);
  }
  return 1.0;
}

void main() {
  vec4 base = uColor * texture(uTexture, vUv);
  vec3 color = base.rgb;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uSunDirection), 0.0) * Shadow();
    float occlusion = 0.75 + 0.25 * n.y;
    color = base.rgb * (uAmbient * occlusion + uSunColor * diffuse);
  }
  color = mix(uFogColor, color, Fog(distance(vWorld, uCameraPosition)));
  outColor = vec4(color, base.a);
}
