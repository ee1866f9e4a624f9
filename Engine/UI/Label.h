#pragma once
// Text in a rect, aligned inside it. Colour tags colour runs of it
// ("Get <color=#f2c14e>100</color> gold"). A text too large for its rect shrinks down to
// `minSize`, then the lines that still overflow end in an ellipsis; with `wrap` it breaks
// between words first.

#include <string>
#include <vector>

#include "Engine/UI/Widget.h"

namespace Engine {

struct TextRun {
    std::string text;
    Color color;
};

// The runs of a tagged text; an unknown or malformed tag stays as text.
std::vector<TextRun> ParseColorTags(const std::string& text, Color base);
// The text without its colour tags.
std::string StripColorTags(const std::string& text);

class Label : public Widget {
public:
    std::string text;
    float size = 32.0f;
    float minSize = 20.0f;
    FontStyle font = FontStyle::Regular;
    Color color{244, 241, 234, 255};
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = false;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& Text() const { return text; }
    std::string PlainText() const { return StripColorTags(text); }
    float Alpha() const { return color.a / 255.0f; }
    void SetAlpha(float alpha);

protected:
    void Draw(ICanvas& canvas, const UiFrame& frame, float alpha) override;

private:
    struct Piece {
        std::string text;
        Color color;
        float width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
    };
    struct Layout {
        std::string text;
        float size = 0, boxW = 0, boxH = 0;
        Color color;
        FontStyle font = FontStyle::Regular;
        bool wrap = false;
        float fontSize = 0, lineHeight = 0;
        std::vector<Line> lines;
    };
    void BuildLayout(ICanvas& canvas, float scale, float boxW, float boxH);
    std::vector<Line> Arrange(ICanvas& canvas, const std::vector<TextRun>& runs, float fontSize, float boxW) const;

    Layout _layout;
};

}  // namespace Engine
