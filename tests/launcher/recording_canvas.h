// A drawing interface that draws nothing and keeps every call, so the
// launcher's frames can be checked call by call without a window.
#pragma once

#include <string>
#include <vector>

#include "present/canvas.h"

namespace launcher_test {

// Vertices and indices are copies, so the caller may reuse its buffers after the call.
struct TrianglesCall {
  std::vector<present::Vertex> vertices;
  std::vector<int> indices;
  present::TextureId texture = 0;
  present::Blend blend = present::Blend::kNormal;
};

struct TextCall {
  float x = 0, y = 0, scale = 0;
  std::string text;
  present::Color color;
};

// Serves fills and outlines alike. An outline has no blend of its own and keeps the default.
struct RectCall {
  present::Rect rect;
  present::Color color;
  present::Blend blend = present::Blend::kNormal;
};

// Keeps one list for each kind of call. Order holds within a list but is not recorded between
// lists, so a test cannot ask whether a text came before a fill.
class RecordingCanvas : public present::Canvas {
 public:
  // Tests set these directly to stand for another output size.
  int width = 1280, height = 800;
  int clears = 0;
  std::vector<TrianglesCall> triangles;
  std::vector<TextCall> texts;
  std::vector<RectCall> fills;
  std::vector<RectCall> outlines;
  std::vector<std::vector<uint32_t>> textures;  // pixels of texture id i + 1

  // Leaves the textures and the size alone. Ids are positions in the texture list, so clearing it
  // would hand out ids already in use.
  void Forget() {
    clears = 0;
    triangles.clear();
    texts.clear();
    fills.clear();
    outlines.clear();
  }

  std::string Name() const override { return "recording"; }
  bool CrtAvailable() const override { return false; }
  void OutputSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  // Ignored, so the logical viewport below remains the full output.
  void SetLogicalSize(int, int) override {}
  present::Rect LogicalViewport() const override {
    return {0, 0, static_cast<float>(width), static_cast<float>(height)};
  }
  void Clear(present::Color) override { ++clears; }
  void FillRect(const present::Rect& r, present::Color c, present::Blend blend) override {
    fills.push_back({r, c, blend});
  }
  void OutlineRect(const present::Rect& r, present::Color c) override {
    outlines.push_back({r, c});
  }
  void Triangles(const std::vector<present::Vertex>& vertices, const std::vector<int>& indices,
                 present::TextureId texture, present::Blend blend) override {
    triangles.push_back({vertices, indices, texture, blend});
  }
  void Text(float x, float y, float scale, const std::string& text, present::Color c) override {
    texts.push_back({x, y, scale, text, c});
  }
  // Copies w * h pixels, so argb must hold that many. The id is the new length of the list: the
  // first texture gets 1, and 0 stays free to mean none.
  present::TextureId CreateTexture(int w, int h, const uint32_t* argb) override {
    textures.emplace_back(argb, argb + static_cast<size_t>(w) * static_cast<size_t>(h));
    return static_cast<present::TextureId>(textures.size());
  }
  void UploadFrame(const uint32_t*) override {}
  void DrawFrame(const present::Rect&, const present::CrtUniforms*) override {}
  bool ReadPixels(std::vector<uint32_t>&, int&, int&) override { return false; }
  void Present() override {}
};

}  // namespace launcher_test
