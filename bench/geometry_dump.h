// The files the bare program reads. Version 1: every mesh of the benchmark
// scene with its colour and instances, drawn from the scene's fixed camera.
// Version 3: a whole frame of the game as it was submitted, pass by pass
// (shadow map, depth mask, opaque, sky, transparent, overlays), with each
// draw's own view and viewport, the textures it sampled and the lighting.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/window_backend.h"

namespace rookshot::bench {

class DumpWriter {
 public:
  explicit DumpWriter(const std::string& path) : out_(path, std::ios::binary) {}
  void Bytes(const void* data, size_t bytes) { out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes)); }
  void U32(uint32_t v) { Bytes(&v, 4); }
  void I32(int v) { Bytes(&v, 4); }
  void Floats(std::initializer_list<float> values) {
    for (float v : values) Bytes(&v, 4);
  }
  void Vec(const Vector3& v) { Floats({v.x, v.y, v.z}); }
  void Rgba(const Color& c) { Floats({c.r, c.g, c.b, c.a}); }
  void Matrix(const Matrix4x4& m) { Bytes(m.m, sizeof(m.m)); }

 private:
  std::ofstream out_;
};

inline void WriteSceneGeometry(const std::vector<SubmittedDraw>& draws, const std::string& path) {
  DumpWriter out(path);
  out.Bytes("RBG1", 4);
  out.U32(static_cast<uint32_t>(draws.size()));
  for (const SubmittedDraw& d : draws) {
    out.U32(static_cast<uint32_t>(d.positions.size()));
    out.U32(static_cast<uint32_t>(d.indices.size()));
    for (size_t i = 0; i < d.positions.size(); ++i) {
      out.Vec(d.positions[i]);
      out.Vec(i < d.normals.size() ? d.normals[i] : Vector3::Up());
    }
    out.Bytes(d.indices.data(), d.indices.size() * 4);
    out.Rgba(d.color);
    out.U32(static_cast<uint32_t>(d.models.size()));
    for (const Matrix4x4& model : d.models) out.Matrix(model);
  }
}

// Each vertex: position, normal, uv, colour (12 floats).
inline void WriteFrame(const SubmittedFrame& frame, const std::string& path) {
  DumpWriter out(path);
  out.Bytes("RBG3", 4);
  out.I32(frame.width);
  out.I32(frame.height);
  out.Vec(frame.sunDirection);
  out.Rgba(frame.sunColor);
  out.Rgba(frame.ambient);
  out.I32(frame.fogMode);
  out.Vec(frame.fogParams);
  out.Rgba(frame.fogColor);
  out.Matrix(frame.shadowMatrix);
  out.I32(frame.shadowSize);
  out.U32(static_cast<uint32_t>(frame.textures.size()));
  for (const SubmittedTexture& t : frame.textures) {
    out.I32(t.width);
    out.I32(t.height);
    out.I32(t.cube ? 1 : 0);
    out.I32(t.minFilter);
    out.I32(t.magFilter);
    out.I32(t.wrap);
    out.Bytes(t.pixels.data(), t.pixels.size());
  }
  out.U32(static_cast<uint32_t>(frame.draws.size()));
  for (const SubmittedDraw& d : frame.draws) {
    out.U32(static_cast<uint32_t>(d.pass));
    out.U32((d.lit ? 1U : 0U) | (d.blend ? 2U : 0U) | (d.shadowed ? 4U : 0U));
    out.I32(d.texture);
    out.Rgba(d.color);
    out.Bytes(d.viewport, sizeof(d.viewport));
    out.Matrix(d.viewProj);
    out.Vec(d.cameraPosition);
    out.U32(static_cast<uint32_t>(d.positions.size()));
    out.U32(static_cast<uint32_t>(d.indices.size()));
    for (size_t i = 0; i < d.positions.size(); ++i) {
      out.Vec(d.positions[i]);
      out.Vec(i < d.normals.size() ? d.normals[i] : Vector3::Up());
      const Vector2 uv = i < d.uvs.size() ? d.uvs[i] : Vector2{};
      out.Floats({uv.x, uv.y});
      out.Rgba(i < d.colors.size() ? d.colors[i] : Color::White());
    }
    out.Bytes(d.indices.data(), d.indices.size() * 4);
    out.U32(static_cast<uint32_t>(d.models.size()));
    for (const Matrix4x4& model : d.models) out.Matrix(model);
  }
}

}  // namespace rookshot::bench
