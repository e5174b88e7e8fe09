// Lit and unlit meshes, one instance per renderer: the model matrix comes
// in as four per-instance columns, so repeated meshes draw in one call.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform int uLit;  // 3: a small target, kept a few pixels across (below)

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Scale-and-rotate matrices: dividing by the squared column lengths is the
  // inverse transpose, without an inverse per vertex.
  vec3 scale2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
  vWorld = world.xyz;
  vUv = aUv;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
  if (uLit == 3) {
    // Each part grows on screen by a fixed share of the view round its own
    // pivot: nothing up close, but a far bird stays a shape, not a speck.
    vec4 pivot = uViewProj * vec4(aModel3.xyz, 1.0);
    vec2 away = gl_Position.xy / gl_Position.w - pivot.xy / max(pivot.w, 1e-4);
    float reach = length(away);
    if (gl_Position.w > 0.0 && reach > 1e-6) {
      // Up to the full reach, so points near the pivot move no farther than
      // the part already spans there.
      gl_Position.xy += away / reach * min(reach, 0.006) * gl_Position.w;
    }
  }
}
