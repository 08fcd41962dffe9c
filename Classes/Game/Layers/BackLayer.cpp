/*
 * Builds and recolours the backdrop from rows of the skin table and draws it, when it can, as one
 * opaque mesh. setParts creates the ground and the two shades once; replaceSkin then goes through
 * changeColor, which swaps the effect in the slot between them and restarts the tint cycles. At
 * each visit drawAsOneMesh checks that the children still form a stack the mesh can stand for and
 * hands their world placement and final colours to BackdropMesh. If it declines, the ordinary
 * child-by-child visit takes over.
 */
#include "Game/Layers/BackLayer.h"

#include <new>

#include "Game/Layers/SkinTable.h"
#include "Game/Layers/ThunderLayer.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/platform/NullRenderer.h"

namespace {

constexpr const char* kShadeFrame = "main_bg_gradation.png";
constexpr const char* kHorrorFrame = "main_bg_horror.png";
constexpr int kLastSkin = 6;
constexpr int kThunderSkin = 3;
constexpr int kHorrorSkin = 5;
constexpr int kChromaSkin = 6;
// Seconds, like kChromaStep: the picture needs 50 to reach full opacity, and one lap of three
// tints takes 3 x 20 = 60.
constexpr float kHorrorFadeIn = 50.f;
constexpr float kChromaStep = 20.f;

// Scales one 0..255 level by another, rounding down: 128 and 128 give 16384 / 255 = 64. A factor
// of 255 changes nothing, and the product is 255 only if both factors are, which drawAsOneMesh
// uses to test for an opaque ground.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(unsigned(a) * unsigned(b) / 255u);
}

engine::Color3B multiply(const engine::Color3B& a, const engine::Color3B& b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

// Three tints of one chroma step each, towards the entries a, b, c of `colors`, for ever.
engine::Action* chromaCycle(const std::array<engine::Color3B, 3>& colors, size_t a, size_t b, size_t c) {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(kChromaStep, colors[a]), engine::TintTo::create(kChromaStep, colors[b]),
        engine::TintTo::create(kChromaStep, colors[c])));
}

}  // namespace

BackLayer* BackLayer::create(int skin, bool invertGround) {
    return engine::createAutoreleased(new BackLayer(),
                                      [&](BackLayer* layer) { return layer->init(skin, invertGround); });
}

bool BackLayer::init(int skinIndex, bool invert) {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    skin = skinIndex;
    invertGround = invert;
    setParts();
    return true;
}

// Gives the parts their colours for the first skin but starts no tint cycle and fills no effect
// slot; both come only from changeColor.
void BackLayer::setParts() {
    const SkinTable::Skin& row = SkinTable::skin(skin);

    if (engine::LayerColor* ground =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height)) {
        ground->setColor(invertGround ? row.mainColor : row.subColor);
        addChild(ground, kTagGround, kTagGround);
    } else {
        // The layer goes on without a ground: changeColor looks each part up before touching it,
        // and drawAsOneMesh declines when one is missing.
        engine::log("BackLayer: no ground");
    }

    if (engine::Sprite* top = engine::Sprite::createWithSpriteFrameName(kShadeFrame)) {
        top->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        top->setPosition(size.width * 0.5f, size.height);
        addChild(top, kTagTopShade, kTagTopShade);
        top->setColor(row.topShadeColor);
        top->setOpacity(static_cast<uint8_t>(row.topShadeOpacity));
    }

    // The same picture serves both edges: mirrored and anchored at its bottom, it stands on the
    // lower one.
    if (engine::Sprite* bottom = engine::Sprite::createWithSpriteFrameName(kShadeFrame)) {
        bottom->setFlippedY(true);
        bottom->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        bottom->setPosition(size.width * 0.5f, 0.f);
        addChild(bottom, kTagBottomShade, kTagBottomShade);
        bottom->setColor(row.bottomShadeColor);
        bottom->setOpacity(static_cast<uint8_t>(row.bottomShadeOpacity));
    }
}

void BackLayer::replaceSkin(int skinIndex) {
    if (skinIndex > kLastSkin) {
        return;
    }
    skin = skinIndex;
    changeColor();
}

void BackLayer::changeColor() {
    const SkinTable::Skin& row = SkinTable::skin(skin);

    if (engine::Node* ground = getChildByTag(kTagGround)) {
        ground->setColor(invertGround ? row.mainColor : row.subColor);
        // The cycle repeats for ever, so it must be stopped on leaving skin 6 or it would go on
        // overwriting the new colour; on a repeated skin 6 a second one would run beside it.
        ground->stopAllActions();
        if (skin == kChromaSkin) {
            ground->runAction(chromaCycle(SkinTable::kChromaSubColors, 1, 2, 0));
        }
    }

    // Cleared for every skin, so the slot holds at most one effect; drawAsOneMesh counts on that
    // when it checks the number of children.
    if (getChildByTag(kTagEffect)) {
        removeChildByTag(kTagEffect, true);
    }
    if (skin == kThunderSkin) {
        if (ThunderLayer* thunder = ThunderLayer::create()) {
            addChild(thunder, kTagEffect, kTagEffect);
        }
    } else if (skin == kHorrorSkin) {
        if (engine::Sprite* horror = engine::Sprite::createWithSpriteFrameName(kHorrorFrame)) {
            horror->setPosition(center);
            horror->setOpacity(0);
            addChild(horror, kTagEffect, kTagEffect);
            horror->runAction(engine::FadeIn::create(kHorrorFadeIn));
        }
    }

    // The stage with its own roads keeps the shades as they were made.
    if (invertGround) {
        return;
    }

    // The two shades run the same cycle one step apart.
    if (engine::Node* top = getChildByTag(kTagTopShade)) {
        top->setColor(row.topShadeColor);
        top->setOpacity(static_cast<uint8_t>(row.topShadeOpacity));
        top->stopAllActions();
        if (skin == kChromaSkin) {
            top->runAction(chromaCycle(SkinTable::kChromaShadeColors, 1, 2, 0));
        }
    }
    if (engine::Node* bottom = getChildByTag(kTagBottomShade)) {
        bottom->setColor(row.bottomShadeColor);
        bottom->setOpacity(static_cast<uint8_t>(row.bottomShadeOpacity));
        bottom->stopAllActions();
        if (skin == kChromaSkin) {
            bottom->runAction(chromaCycle(SkinTable::kChromaShadeColors, 2, 0, 1));
        }
    }
}

void BackLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
                      uint8_t parentOpacity, const engine::Color3B& parentColor) {
    if (!isVisible())
        return;
    if (!drawAsOneMesh(renderer, parentToWorld, parentOpacity, parentColor))
        Layer::visit(renderer, parentToWorld, parentOpacity, parentColor);
}

// False means nothing has reached the real renderer, so visit can draw the children without
// doubling any of them. All the checks therefore come before the one draw call.
bool BackLayer::drawAsOneMesh(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
                              uint8_t parentOpacity, const engine::Color3B& parentColor) {
    // Colours and opacities as the scene graph would hand them down.
    const engine::AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    const uint8_t opacity = multiply(getOpacity(), parentOpacity);
    const engine::Color3B color = multiply(getColor(), parentColor);
    // Without cascading, the children ignore this layer's own tint and its parents', so 255 and
    // white serve as factors that change nothing.
    const uint8_t childOpacity = isCascadeOpacityEnabled() ? opacity : 255;
    const engine::Color3B childColor = isCascadeColorEnabled() ? color : engine::Color3B::WHITE;

    auto* ground = dynamic_cast<engine::LayerColor*>(getChildByTag(kTagGround));
    engine::Node* effect = getChildByTag(kTagEffect);
    auto* top = dynamic_cast<engine::Sprite*>(getChildByTag(kTagTopShade));
    auto* bottom = dynamic_cast<engine::Sprite*>(getChildByTag(kTagBottomShade));
    const size_t expected = 3 + (effect ? 1 : 0);
    // The mesh holds just an opaque ground with the top shade and then the bottom shade over it,
    // so an extra child, a see-through ground or another stacking order rules it out. Equal
    // z-orders of the shades pass, as setParts adds the top one first.
    if (!ground || !top || !bottom || getChildrenCount() != expected || !ground->isVisible() ||
        ground->getChildrenCount() != 0 || top->getChildrenCount() != 0 || bottom->getChildrenCount() != 0 ||
        multiply(ground->getOpacity(), childOpacity) != 255 ||
        ground->getLocalZOrder() >= top->getLocalZOrder() ||
        top->getLocalZOrder() > bottom->getLocalZOrder()) {
        return false;
    }
    const engine::AffineTransform groundToWorld = toWorld.concat(ground->getNodeToParentTransform());
    if (groundToWorld.b != 0.f || groundToWorld.c != 0.f)
        return false;
    // Whatever the effect draws lies between the ground and the shades; it has to be nothing.
    if (effect && effect->isVisible()) {
        // A dry run of the effect's own visit with the same transform and colours: one triangle is
        // enough to rule the mesh out for this frame.
        engine::NullRenderer probe;
        effect->visit(probe, toWorld, childOpacity, childColor);
        if (probe.getTriangleCount() > 0)
            return false;
    }

    BackdropMesh::Shade shades[2];
    int count = 0;
    for (engine::Sprite* shade : {top, bottom}) {
        // A shade that would not show is left out, so count ends at 0 to 2 and the mesh may be the
        // ground alone. The top shade comes first because build blends them in this order.
        const uint8_t shown = multiply(shade->getOpacity(), childOpacity);
        if (!shade->isVisible() || shown == 0)
            continue;
        shades[count++] = {shade, toWorld.concat(shade->getNodeToParentTransform()),
                           engine::Color4B(multiply(shade->getColor(), childColor), shown)};
    }
    const engine::Rect groundRect = groundToWorld.applyToRect(
        engine::Rect(0, 0, ground->getContentSize().width, ground->getContentSize().height));
    if (!mesh.build(groundRect, multiply(ground->getColor(), childColor), shades, count))
        return false;
    // All the colour sits in the vertices, so no texture goes with them.
    renderer.drawTriangles(nullptr, mesh.vertices().data(), int(mesh.vertices().size()));
    return true;
}
