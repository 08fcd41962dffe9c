// The back layer's ground and shades as one mesh: a colour over the whole screen with two pictures that are
// the same colour along each row (vertical gradients) blended over it are, drawn, just a stack of opaque
// horizontal bands, and bands whose colours run evenly make one gradient quad. Drawing those few quads
// instead of a full-screen colour and two large blended pictures touches each pixel once, blends none and
// needs no clear underneath.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class BackdropMesh {
public:
    // A shade as the scene would draw it: the sprite, its node-to-world transform and its displayed colour.
    struct Shade {
        const engine::Sprite* sprite = nullptr;
        engine::AffineTransform toWorld;
        engine::Color4B color;
    };

    // The bands for a ground of `groundColor` over `ground` (world points) with the shades blended over it in
    // order. False (and the bands are unusable) when a shade is turned, does not span the ground's width
    // exactly, or is not one colour along each of its picture's rows.
    bool build(const engine::Rect& ground, const engine::Color3B& groundColor, const Shade* shades,
               int count);
    const std::vector<engine::Vertex>& vertices() const { return vertices_; }

private:
    struct Band {
        float bottom, top;  // world y
        float r, g, b, a;   // straight colour of the picture row, tinted, 0..1
    };
    // The rows of one shade, bottom to top; false when it cannot be drawn as bands.
    bool shadeBands(const Shade& shade, const engine::Rect& ground, std::vector<Band>& out);
    bool rowsAreUniform(const engine::Texture2D* texture, const engine::Rect& rect);

    // What the last mesh was built from: the same again gives the same mesh.
    struct ShadeKey {
        const engine::Sprite* sprite;
        const engine::Texture2D* texture;
        engine::Rect rect;
        engine::Vec2 corners[2];
        engine::Vec2 texCoords[2];
        engine::Color4B color;
    };
    bool sameAsLast(const engine::Rect& ground, const engine::Color3B& groundColor, const Shade* shades,
                    int count);

    std::vector<engine::Vertex> vertices_;  // reused frame after frame
    bool built_ = false;
    engine::Rect lastGround_;
    engine::Color3B lastGroundColor_;
    int lastCount_ = 0;
    ShadeKey lastShades_[2] = {};
    struct Row {
        float bottom, top;
        uint8_t color[3];
    };
    std::vector<Band> bands_[2];
    std::vector<Row> rows_;
    std::vector<float> edges_;
    // The last picture area found uniform along its rows (checking is the costly part).
    const engine::Texture2D* checkedTexture_ = nullptr;
    std::string checkedPath_;  // another texture may come to live where a gone one was
    engine::Rect checkedRect_;
};
