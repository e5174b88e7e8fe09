// One sun, an ambient term that darkens faces turned to the ground, a
// shadow map, distance fog.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;

uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uLit;           // 0: colour and texture only; 2: ground with close detail; 3: a crow, rim-lit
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

float Luma(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); }

void main() {
  vec4 base = uColor * texture(uTexture, vUv);
  if (uLit == 2) {
    // The same ground at finer scales, as light and dark against its mean
    // (the smallest mip): through the scope the soil keeps a grain, and
    // farther off the mips even it out to nothing.
    float mean = max(Luma(textureLod(uTexture, vec2(0.5), 16.0).rgb), 0.02);
    float fine = Luma(texture(uTexture, vUv * 7.31).rgb) / mean;
    float finer = Luma(texture(uTexture, vUv * 41.7).rgb) / mean;
    base.rgb *= clamp(mix(1.0, fine, 0.6) * mix(1.0, finer, 0.5), 0.45, 1.7);
  }
  vec3 color = base.rgb;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uSunDirection), 0.0) * Shadow();
    float occlusion = 0.75 + 0.25 * n.y;
    color = base.rgb * (uAmbient * occlusion + uSunColor * diffuse);
    if (uLit == 3) {
      // A pale edge of sky light: a black bird still shows on dark ground.
      vec3 toEye = normalize(uCameraPosition - vWorld);
      float rim = 1.0 - abs(dot(n, toEye));
      color += (uAmbient + uFogColor) * 0.5 * rim * rim * rim;
    }
  }
  color = mix(uFogColor, color, Fog(distance(vWorld, uCameraPosition)));
  outColor = vec4(color, base.a);
}
