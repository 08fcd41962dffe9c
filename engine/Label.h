// Label: a node that shows text, either in a TrueType font (rendered once per change at the content scale,
// white glyphs tinted when drawn) or in a bitmap font (one quad per glyph from the font's page). Text is
// UTF-8; '\n' starts a line. The content size is the text's box in points; the anchor is the middle.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/TextAlignment.h"
#include "engine/Texture2D.h"

namespace engine {

struct BMFont;
struct BMFontLayout;

class Label : public Node {
public:
    // Autoreleased; nullptr and a log line when the font cannot be found or read. With a dimensions width
    // the text wraps to it; with both dimensions the text is aligned (and clipped) in that box.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(0, 0),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // A maxLineWidth in points wraps the text; 0 keeps each line whole.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   float maxLineWidth = 0.f);

    ~Label() override;

    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                        float maxLineWidth);

    bool isBMFont() const { return bmfont_ != nullptr; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    // Multiplies with the node's colour and opacity when drawn; changing it renders nothing anew.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // TrueType labels only: the box (points), 0 for "as large as the text".
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // Bitmap-font labels only.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }

    const std::string& getFontFile() const { return fontFile_; }
    float getTTFFontSize() const { return fontSize_; }

    // TrueType: the rendered text picture, null while the text is empty.
    Texture2D* getTexture() const { return texture_.get(); }
    // Bitmap font: glyph quads drawn, and the triangles' corners in node space (6 per glyph).
    size_t getGlyphQuadCount() const;
    const std::vector<Vertex>& getGlyphVertices() const { return glyphVertices_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) override;
    void addDumpFields(DumpFields& fields) const override;

protected:
    Label();

private:
    void updateContent();
    // TrueType half (LabelTTF.cpp).
    bool renderTTF();
    void drawTTF(Renderer& renderer, const AffineTransform& toWorld, const Color4B& tint);
    // Bitmap-font half (LabelBMFont.cpp).
    bool loadBMFont(const std::string& fntFile);
    void layoutGlyphs();
    void drawGlyphs(Renderer& renderer, const AffineTransform& toWorld, const Color4B& tint);

    std::string text_;
    std::string fontFile_;  // as asked for
    std::string fontPath_;  // found
    float fontSize_ = 0.f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float maxLineWidth_ = 0.f;
    Color4B textColor_;

    RefPtr<Texture2D> texture_;  // TrueType
    float renderedScale_ = 0.f;  // the content scale the texture was made at

    std::shared_ptr<const BMFont> bmfont_;
    std::vector<RefPtr<Texture2D>> pages_;       // bitmap font; a missing page is null
    std::vector<Vertex> glyphVertices_;          // node space, grouped by page
    std::vector<std::pair<int, int>> pageRuns_;  // (page, vertex count) in the order of glyphVertices_
    std::vector<Vertex> worldVertices_;          // reused by every draw
    std::u32string codePoints_;                  // reused by every layout, as is the layout itself
    std::unique_ptr<BMFontLayout> layout_;       // made on first use
    bool missingGlyphsLogged_ = false;
};

}  // namespace engine
