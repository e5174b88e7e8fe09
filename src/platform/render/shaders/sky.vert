// One triangle over the whole viewport at the far plane; the view
// direction of each pixel goes to the fragment shader.
uniform mat4 uInverseViewProj;  // of the view without its translation

out vec3 vDirection;

void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
  vDirection = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
