/*
 * Turns embedded shader text into linked GL programs, and needs a current GL context. BuildProgram
 * compiles the vertex stage, then the fragment stage, each from a file looked up by name and given
 * the same defines, and links the two. A failure at any stage deletes the GL objects made so far,
 * sets the error and returns 0, so a caller owns something only when the result is non-zero.
 */
#include "platform/backend/sdl/shader_program.h"

namespace rookshot::gl {
namespace {

GLuint Compile(GLenum kind, std::string_view file, bool es, std::string_view defines, std::string* error) {
  const std::string_view body = ShaderText(file);
  // An unknown name and a file with no text both arrive here as an empty view.
  if (body.empty()) {
    *error = std::string(file) + ": no such shader";
    return 0;
  }
  // Precision only matters to ES; desktop GLSL accepts and ignores it.
  const std::string source = std::string(es ? "#version 300 es\n" : "#version 330 core\n") +
                             "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n" +
                             std::string(defines) + std::string(body);
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
  *error = std::string(file) + ": " + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string_view ShaderText(std::string_view name) {
  for (const ShaderFile& file : ShaderFiles()) {
    if (name == file.name) return file.text;
  }
  return {};
}

GLuint BuildProgram(std::string_view vertexFile, std::string_view fragmentFile, bool es, std::string* error,
                    std::string_view defines) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexFile, es, defines, error);
  if (vs == 0) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentFile, es, defines, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion and go away with the program, so this one place
  // covers a good link and a failed one.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof(log), nullptr, log);
  *error = std::string(vertexFile) + " + " + std::string(fragmentFile) + ": " + log;
  glDeleteProgram(program);
  return 0;
}

}  // namespace rookshot::gl
