// Shader programs from the embedded shader files (src/platform/render/
// shaders). The files carry no #version line: the desktop build prefixes
// GLSL 3.30 core, an ES context GLSL ES 3.00, so both compile the same text.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <vector>

namespace rookshot::gl {

struct ShaderFile {
  const char* name;
  const char* text;
};

// Every shader file, by file name (generated at build time).
const std::vector<ShaderFile>& ShaderFiles();
// The text of one file; empty when there is none.
std::string_view ShaderText(std::string_view name);

// A linked program; 0 with `error` set ("mesh.frag: 0:12: ...") on failure.
// `es`: compile as GLSL ES 3.00 instead of GLSL 3.30 core. `defines`
// ("#define FLAT\n") pick a variant of the same files.
GLuint BuildProgram(std::string_view vertexFile, std::string_view fragmentFile, bool es, std::string* error,
                    std::string_view defines = {});

}  // namespace rookshot::gl
