/*
 * Turns tagged text into coloured pieces, fits them into a box and draws them. Parsing yields runs
 * of one colour, Arrange measures and breaks them into lines, and BuildLayout repeats that at
 * smaller sizes until the lines fit or the smallest size is reached. The result is kept between
 * draws, so measuring is repeated when one of the compared inputs changes.
 */
#include "Engine/UI/Label.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

const std::string Ellipsis = "\xE2\x80\xA6";

// Drops the last UTF-8 character.
void PopCharacter(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

// The stack holds the colours of the open tags with the base at the bottom, so closing an inner
// tag returns to the outer colour. The base is not popped, and a closing tag without an opening
// one stays as text.
std::vector<TextRun> ParseColorTags(const std::string& text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({current, stack.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 7, "<color=") == 0) {
            size_t end = text.find('>', i);
            if (end != std::string::npos) {
                auto c = Color::Parse(std::string_view(text).substr(i + 7, end - i - 7));
                if (c) {
                    // The text so far must be stored before the stack changes, or it would take
                    // the new colour.
                    flush();
                    // A tag's alpha is scaled by the base's: 128 on a base of 128 gives 64, so a
                    // faded label fades its tagged parts too.
                    stack.push_back(Color{c->r, c->g, c->b, static_cast<std::uint8_t>(c->a * base.a / 255)});
                    i = end + 1;
                    continue;
                }
            }
        } else if (text.compare(i, 8, "</color>") == 0 && stack.size() > 1) {
            flush();
            stack.pop_back();
            i += 8;
            continue;
        }
        current += text[i++];
    }
    flush();
    return runs;
}

std::string StripColorTags(const std::string& text) {
    std::string out;
    for (auto& run : ParseColorTags(text, {})) out += run.text;
    return out;
}

void Label::SetAlpha(float alpha) {
    color.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

// Words and spaces become separate pieces with their own widths. Newlines split lines even without
// wrap.
std::vector<Label::Line> Label::Arrange(ICanvas& canvas, const std::vector<TextRun>& runs, float fontSize,
                                        float boxW) const {
    std::vector<Line> lines(1);
    float spaceW = canvas.MeasureText(" ", fontSize, font).x;
    for (const auto& run : runs) {
        size_t i = 0;
        while (i <= run.text.size()) {
            size_t next = run.text.find_first_of(" \n", i);
            std::string word = run.text.substr(i, next == std::string::npos ? std::string::npos : next - i);
            if (!word.empty()) {
                float w = canvas.MeasureText(word, fontSize, font).x;
                Line& line = lines.back();
                // A line breaks only after a space. A word whose colour changes halfway comes in
                // two runs, and its second part stays beside the first even when it overflows.
                bool startsWord = !line.pieces.empty() && line.pieces.back().text == " ";
                if (wrap && line.width > 0 && line.width + w > boxW && startsWord) {
                    // The space at the break is dropped, so that it does not shift centred or
                    // right-aligned text.
                    line.width -= spaceW;
                    line.pieces.pop_back();
                    lines.emplace_back();
                }
                // Uses lines.back() again, because adding a line can move the vector's storage and
                // leave the reference above dangling.
                lines.back().pieces.push_back({word, run.color, w});
                lines.back().width += w;
            }
            if (next == std::string::npos) break;
            if (run.text[next] == '\n') {
                lines.emplace_back();
            } else {
                lines.back().pieces.push_back({" ", run.color, spaceW});
                lines.back().width += spaceW;
            }
            i = next + 1;
        }
    }
    return lines;
}

void Label::BuildLayout(ICanvas& canvas, float scale, float boxW, float boxH) {
    // Sizes are compared after scaling, so a change of screen scale rebuilds the layout. The fade
    // passed to Draw is not part of the key, since it is applied while drawing.
    if (_layout.text == text && _layout.size == size * scale && _layout.boxW == boxW && _layout.boxH == boxH &&
        _layout.color == color && _layout.font == font && _layout.wrap == wrap && !_layout.lines.empty())
        return;
    _layout = {};
    _layout.text = text;
    _layout.size = size * scale;
    _layout.boxW = boxW;
    _layout.boxH = boxH;
    _layout.color = color;
    _layout.font = font;
    _layout.wrap = wrap;
    auto runs = ParseColorTags(text, color);
    float fontSize = size * scale;
    // Capped at the normal size, so a larger minimum does not enlarge the text.
    float smallest = std::min(fontSize, minSize * scale);
    std::vector<Line> lines;
    float lineHeight = 0;
    for (;;) {
        lines = Arrange(canvas, runs, fontSize, boxW);
        lineHeight = canvas.MeasureText("Ag", fontSize, font).y;
        float widest = 0;
        for (auto& l : lines) widest = std::max(widest, l.width);
        bool fits = widest <= boxW + 0.5f && lineHeight * lines.size() <= boxH + 0.5f;
        if (fits || fontSize <= smallest) break;
        // Each round shrinks by 8 percent and ends exactly on the minimum: 32 with a minimum of 20
        // tries 32, 29.44, 27.08 and so on down to 20.
        fontSize = std::max(smallest, fontSize * 0.92f);
    }
    // What still does not fit ends in an ellipsis.
    size_t maxLines = std::max<size_t>(1, static_cast<size_t>((boxH + 0.5f) / std::max(1.0f, lineHeight)));
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        // If this makes the line too wide, the loop below takes the ellipsis off with the last
        // characters and adds one again.
        lines.back().pieces.push_back({Ellipsis, color, canvas.MeasureText(Ellipsis, fontSize, font).x});
        lines.back().width += lines.back().pieces.back().width;
    }
    float ellipsisW = canvas.MeasureText(Ellipsis, fontSize, font).x;
    for (auto& line : lines) {
        if (line.width <= boxW + 0.5f) continue;
        // Cuts from the end until text and ellipsis fit together, or nothing is left. The last
        // piece is measured again after each cut because the width of the removed character is not
        // known by itself.
        while (!line.pieces.empty() && line.width + ellipsisW > boxW) {
            Piece& last = line.pieces.back();
            PopCharacter(last.text);
            line.width -= last.width;
            last.width = last.text.empty() ? 0 : canvas.MeasureText(last.text, fontSize, font).x;
            line.width += last.width;
            if (last.text.empty()) line.pieces.pop_back();
        }
        // The ellipsis takes the colour of the text it follows, or the label's own when the whole
        // line was cut.
        Color c = line.pieces.empty() ? color : line.pieces.back().color;
        line.pieces.push_back({Ellipsis, c, ellipsisW});
        line.width += ellipsisW;
    }
    _layout.fontSize = fontSize;
    _layout.lineHeight = lineHeight;
    _layout.lines = std::move(lines);
}

void Label::Draw(ICanvas& canvas, const UiFrame& frame, float alpha) {
    if (text.empty()) return;
    Rect r = frame.Bounds();
    float scale = frame.Scale();
    if (r.w <= 1 || r.h <= 1 || scale <= 0.01f) return;
    BuildLayout(canvas, scale, r.w, r.h);
    float total = _layout.lineHeight * _layout.lines.size();
    float y = valign == VAlign::Top ? r.y : valign == VAlign::Bottom ? r.y + r.h - total : r.y + (r.h - total) / 2;
    for (const auto& line : _layout.lines) {
        float x = align == HAlign::Left ? r.x : align == HAlign::Right ? r.x + r.w - line.width : r.x + (r.w - line.width) / 2;
        for (const auto& piece : line.pieces) {
            if (piece.text != " ") {
                TextStyle style{_layout.fontSize, piece.color.Faded(alpha), HAlign::Left, VAlign::Top, font};
                canvas.Text(piece.text, {x, y}, style);
            }
            // Spaces are not drawn but still move the pen.
            x += piece.width;
        }
        y += _layout.lineHeight;
    }
}

}  // namespace Engine
