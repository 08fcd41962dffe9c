/*
 * Draws the part of a sprite's picture that a percentage reveals, as textured triangles rebuilt on
 * every draw. draw() first sets clip_ from the sprite's quad and empties triangles_; then buildBar
 * or buildRadial lays out the region over the whole content size, and addTriangle cuts each piece
 * to clip_ before storing it. The builders depend on that order. The stored corners finally get
 * texture coordinates from their place in the quad. The setters only keep values for the next
 * draw.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Angle of a direction measured clockwise from straight up, in [0, 2pi).
float clockwiseFromUp(const Vec2& d) {
    // The arguments are swapped from the usual (y, x), which puts zero at straight up and makes
    // angles grow clockwise: right is pi/2, and left comes out as -pi/2 and is lifted to 3pi/2.
    float a = std::atan2(d.x, d.y);
    if (a < 0)
        a += kTwoPi;
    return a;
}

// Where a ray from `centre` (inside the unit square) leaves the square.
Vec2 rayToEdge(const Vec2& centre, float angle) {
    // Sine for x and cosine for y, the inverse of clockwiseFromUp.
    const Vec2 d(std::sin(angle), std::cos(angle));
    // The nearest side ahead wins; sides the ray runs almost parallel to are skipped to avoid
    // dividing by nearly zero. From (0.5, 0.5) at pi/2 only the right side counts: t is 0.5 and
    // the exit (1, 0.5).
    float t = 1e9f;
    if (d.x > 1e-6f)
        t = std::min(t, (1 - centre.x) / d.x);
    if (d.x < -1e-6f)
        t = std::min(t, -centre.x / d.x);
    if (d.y > 1e-6f)
        t = std::min(t, (1 - centre.y) / d.y);
    if (d.y < -1e-6f)
        t = std::min(t, -centre.y / d.y);
    return centre + d * t;
}

uint8_t multiply(uint8_t a, uint8_t b) {
    // Adding 127 rounds to nearest, so 255 leaves the other factor unchanged and 128 times 128
    // gives 64.
    return uint8_t((unsigned(a) * unsigned(b) + 127) / 255);
}

// Sutherland-Hodgman against one side of an axis-aligned box; `axis` 0 is x, `keepAbove` keeps >= limit.
int clipAgainst(const Vec2* in, int n, Vec2* out, int axis, float limit, bool keepAbove) {
    auto inside = [&](const Vec2& p) {
        const float v = axis == 0 ? p.x : p.y;
        return keepAbove ? v >= limit : v <= limit;
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& p = in[i];
        const Vec2& q = in[(i + 1) % n];
        const bool pin = inside(p), qin = inside(q);
        if (pin)
            out[m++] = p;
        if (pin != qin) {
            const float pv = axis == 0 ? p.x : p.y, qv = axis == 0 ? q.x : q.y;
            // p and q lie on different sides of the limit, so qv - pv is not zero. From 2 to 10
            // with limit 4, t is 0.25.
            const float t = (limit - pv) / (qv - pv);
            out[m++] = p + (q - p) * t;
        }
    }
    return m;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleased(new ProgressTimer, [&](ProgressTimer* p) { return p->initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer: no sprite");
        return false;
    }
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

// Defined here because releasing sprite_ needs the full Sprite type, which the header only
// declares.
ProgressTimer::~ProgressTimer() = default;

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_)
        return;
    // The RefPtr retains the new sprite before releasing the old one. Null is allowed: the size
    // becomes empty and draw() shows nothing.
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    // rayToEdge needs a centre inside the unit square, which this clamp ensures.
    midpoint_ = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = {std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f)};
}

void ProgressTimer::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c) {
    const float minX = clip_.getMinX(), maxX = clip_.getMaxX(), minY = clip_.getMinY(),
                maxY = clip_.getMaxY();
    // A triangle clipped by four sides has at most seven corners.
    Vec2 bufA[8] = {a, b, c}, bufB[8];
    int n = 3;
    // Each pass reads what the last one wrote; four passes, an even number, leave the result in
    // bufA.
    n = clipAgainst(bufA, n, bufB, 0, minX, true);
    n = clipAgainst(bufB, n, bufA, 0, maxX, false);
    n = clipAgainst(bufA, n, bufB, 1, minY, true);
    n = clipAgainst(bufB, n, bufA, 1, maxY, false);
    // The clipped outline is convex, so a fan from its first corner fills it: five corners make
    // three triangles. With fewer than three corners nothing is added.
    for (int i = 1; i + 1 < n; ++i) {
        triangles_.push_back(bufA[0]);
        triangles_.push_back(bufA[i]);
        triangles_.push_back(bufA[i + 1]);
    }
}

void ProgressTimer::buildBar() {
    const Size size = getContentSize();
    const float alpha = percentage_ / 100.f;
    // Per axis the shown span grows from the midpoint: its length is 1 where the rate is 0.
    const float lenX = 1 - barChangeRate_.x * (1 - alpha), lenY = 1 - barChangeRate_.y * (1 - alpha);
    // The hidden length is shared out by the midpoint. At 25% with rate (1, 0), lenX is 0.25:
    // midpoint x 0 shows 0 to 0.25, 0.5 shows 0.375 to 0.625, and 1 shows 0.75 to 1.
    const float x0 = midpoint_.x * (1 - lenX), y0 = midpoint_.y * (1 - lenY);
    if (lenX <= 0 || lenY <= 0)
        return;
    const Vec2 bl(x0 * size.width, y0 * size.height), tr((x0 + lenX) * size.width, (y0 + lenY) * size.height);
    const Vec2 br(tr.x, bl.y), tl(bl.x, tr.y);
    addTriangle(bl, br, tl);
    addTriangle(br, tr, tl);
}

void ProgressTimer::buildRadial() {
    const Size size = getContentSize();
    const float sweep = percentage_ / 100.f * kTwoPi;
    if (sweep <= 0)
        return;
    // Both directions touch straight up: 25% covers 0 to pi/2, or 3pi/2 to 2pi when reversed, so
    // the rim is always walked clockwise.
    const float from = reverse_ ? kTwoPi - sweep : 0.f, to = reverse_ ? kTwoPi : sweep;

    // The fan's rim in the unit square: the start ray, the corners passed, the end ray.
    Vec2 rim[6];
    int n = 0;
    // Two rays and at most four corners fill the six places. At 25% from the middle the rim is
    // (0.5, 1), (1, 1), (1, 0.5), which makes two triangles.
    rim[n++] = rayToEdge(midpoint_, from);
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};  // clockwise from the top right
    float angles[4];
    int order[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        angles[i] = clockwiseFromUp(corners[i] - midpoint_);
    // The first corner passed depends on the midpoint: from (0, 0.5) the top left corner lies at
    // angle 0 and comes first, not last.
    std::sort(order, order + 4, [&](int l, int r) { return angles[l] < angles[r]; });
    for (int i : order) {
        // A corner at the midpoint has no direction, and its angle would mean nothing.
        if (corners[i] == midpoint_)
            continue;
        // Strict on both ends, because a corner lying exactly on a ray is already added by
        // rayToEdge.
        if (angles[i] > from && angles[i] < to)
            rim[n++] = corners[i];
    }
    rim[n++] = rayToEdge(midpoint_, to);

    const Vec2 scale(size.width, size.height);
    // Stretched only after the angles are settled, so from the middle 12.5% reaches the corner of
    // a wide sprite as well as of a square one.
    auto toContent = [&](const Vec2& p) { return Vec2(p.x * scale.x, p.y * scale.y); };
    const Vec2 centre = toContent(midpoint_);
    for (int i = 0; i + 1 < n; ++i)
        addTriangle(centre, toContent(rim[i]), toContent(rim[i + 1]));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) {
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0.f)
        return;
    const SpriteQuad quad = sprite_->getQuad();
    const Vec2 p0 = quad.position[0];
    const float spanX = quad.position[1].x - p0.x, spanY = quad.position[2].y - p0.y;
    // vertexAt divides by both spans.
    if (spanX == 0 || spanY == 0)
        return;
    // A span can be negative when the quad runs right to left or top to bottom, while the clip
    // limits need the lower edge first.
    clip_ =
        Rect(std::min(p0.x, p0.x + spanX), std::min(p0.y, p0.y + spanY), std::fabs(spanX), std::fabs(spanY));
    triangles_.clear();
    if (type_ == Type::BAR) {
        buildBar();
    } else if (percentage_ >= 100.f) {
        // At 100% the start and end rays would coincide, so the whole content is laid down as two
        // triangles, whatever the midpoint.
        const Size size = getContentSize();
        addTriangle({0, 0}, {size.width, 0}, {0, size.height});
        addTriangle({size.width, 0}, {size.width, size.height}, {0, size.height});
    } else {
        buildRadial();
    }
    // Percentages run over the content, not the picture: if the picture starts at 20 of 100, a bar
    // growing from the left at 10% is clipped away entirely.
    if (triangles_.empty())
        return;

    const Color3B& tint = sprite_->getColor();
    const Color4B color(multiply(displayedColor.r, tint.r), multiply(displayedColor.g, tint.g),
                        multiply(displayedColor.b, tint.b),
                        multiply(displayedColor.a, sprite_->getOpacity()));
    if (color.a == 0)
        return;

    // Texture coordinates are affine over the sprite's picture: solve them from its corners.
    const Vec2 du = quad.texCoord[1] - quad.texCoord[0], dv = quad.texCoord[2] - quad.texCoord[0];

    const bool turned = sprite_->getSpriteFrame() && sprite_->getSpriteFrame()->isRotated();
    auto vertexAt = [&](const Vec2& p) {
        // s and t are fractions of the way across the picture. Because du and dv are vectors, this
        // also holds for a frame stored turned, where moving along x changes the texture's y.
        const float s = (p.x - p0.x) / spanX, t = (p.y - p0.y) / spanY;
        return Vertex{toWorld.apply(p), quad.texCoord[0] + du * s + dv * t, color};
    };
    Vertex vertices[9];
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const Vec2* tri = &triangles_[i];
        if (!turned) {
            for (int k = 0; k < 3; ++k)
                vertices[k] = vertexAt(tri[k]);
            renderer.drawTriangles(sprite_->getTexture(), vertices, 3);
            continue;
        }
        // As the sprite does for turned frames: no two triangles may make a rectangle (see Sprite::draw).
        const Vertex centre = vertexAt((tri[0] + tri[1] + tri[2]) / 3);
        // Three triangles around the centroid cover the same area, and the affine texture mapping
        // keeps the picture unchanged.
        for (int k = 0; k < 3; ++k) {
            vertices[3 * k] = centre;
            vertices[3 * k + 1] = vertexAt(tri[k]);
            vertices[3 * k + 2] = vertexAt(tri[(k + 1) % 3]);
        }
        renderer.drawTriangles(sprite_->getTexture(), vertices, 9);
    }
}

}  // namespace engine
