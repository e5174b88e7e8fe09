// The file the bare program reads: every draw's vertices (position and
// normal), indices, colour and instances. Version 1 is drawn from the
// benchmark scene's fixed camera; version 2 carries each draw's own view.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/window_backend.h"

namespace rookshot::bench {

inline void WriteGeometry(const std::vector<SubmittedDraw>& draws, const std::string& path, bool withViews) {
  std::ofstream out(path, std::ios::binary);
  const auto put = [&out](const void* data, size_t bytes) { out.write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes)); };
  const auto u32 = [&put](uint32_t v) { put(&v, 4); };
  put(withViews ? "RBG2" : "RBG1", 4);
  u32(static_cast<uint32_t>(draws.size()));
  for (const SubmittedDraw& d : draws) {
    u32(static_cast<uint32_t>(d.positions.size()));
    u32(static_cast<uint32_t>(d.indices.size()));
    for (size_t i = 0; i < d.positions.size(); ++i) {
      const Vector3 n = i < d.normals.size() ? d.normals[i] : Vector3::Up();
      const float v[6] = {d.positions[i].x, d.positions[i].y, d.positions[i].z, n.x, n.y, n.z};
      put(v, sizeof(v));
    }
    put(d.indices.data(), d.indices.size() * 4);
    const float color[4] = {d.color.r, d.color.g, d.color.b, d.color.a};
    put(color, sizeof(color));
    u32(static_cast<uint32_t>(d.models.size()));
    for (const Matrix4x4& model : d.models) put(model.m, sizeof(model.m));
    if (withViews) put(d.viewProj.m, sizeof(d.viewProj.m));
  }
}

}  // namespace rookshot::bench
