/*
 * Holds what TrueType and bitmap-font labels have in common: creation, the text and layout
 * settings, and the choice between the two ways of drawing. Whether bmfont_ is set decides the
 * kind. Each setter stores its value and calls updateContent, which lays out or renders again at
 * once, so draw only has to work out the tint.
 */
#include "engine/Label.h"

#include "engine/SceneDump.h"
#include "engine/Texture2D.h"
#include "engine/internal/BMFont.h"

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleased(new Label, [&](Label* label) {
        return label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth) {
    return createAutoreleased(new Label, [&](Label* label) {
        return label->initWithBMFont(fntFile, text, hAlignment, maxLineWidth);
    });
}

Label::Label() = default;

// Defined here, where BMFont.h is included, because the unique_ptr member needs the complete
// BMFontLayout to delete it.
Label::~Label() = default;

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           float maxLineWidth) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontFile_ = fntFile;
    hAlignment_ = hAlignment;
    maxLineWidth_ = maxLineWidth;
    // The font must be loaded before layout; text, alignment and line width are already stored for
    // layoutGlyphs to use.
    if (!loadBMFont(fntFile))
        return false;
    layoutGlyphs();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs no new layout or rendering.
    if (text == text_)
        return;
    text_ = text;
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, vAlignment_);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == hAlignment_ && vAlignment == vAlignment_)
        return;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    const Size dimensions(width, height);
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    if (width == maxLineWidth_)
        return;
    maxLineWidth_ = width;
    updateContent();
}

// Does nothing while no font is loaded, so setters may be called before init.
void Label::updateContent() {
    if (isBMFont()) {
        layoutGlyphs();
    } else if (!fontPath_.empty()) {
        renderTTF();
    }
}

size_t Label::getGlyphQuadCount() const {
    // Two triangles per glyph: 18 vertices are 3 quads.
    return glyphVertices_.size() / 6;
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) {
    // Each channel is scaled by the other over 255: 255 leaves it unchanged, and 128 with 128
    // gives 64, rounded down.
    const Color4B tint(
        uint8_t(displayedColor.r * textColor_.r / 255), uint8_t(displayedColor.g * textColor_.g / 255),
        uint8_t(displayedColor.b * textColor_.b / 255), uint8_t(displayedColor.a * textColor_.a / 255));
    if (isBMFont()) {
        drawGlyphs(renderer, toWorld, tint);
    } else {
        drawTTF(renderer, toWorld, tint);
    }
}

void Label::addDumpFields(DumpFields& fields) const {
    fields.emplace_back("text", jsonQuote(text_));
}

}  // namespace engine
