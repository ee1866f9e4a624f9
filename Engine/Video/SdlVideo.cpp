#include "Engine/Video/SdlVideo.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "Engine/Log.h"

namespace Engine {

namespace {

constexpr size_t MaxCachedTexts = 512;

SDL_Color ToSdl(Color c) { return {c.r, c.g, c.b, c.a}; }

SDL_Vertex Vertex(Vec2 p, Color c) { return {{p.x, p.y}, ToSdl(c), {0, 0}}; }

// Twice the signed area; positive for counter-clockwise in a y-up frame.
float SignedArea(std::span<const Vec2> pts) {
    float area = 0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    return area;
}

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping for a simple polygon; answers triangle indices.
std::vector<int> Triangulate(std::span<const Vec2> pts) {
    std::vector<int> out;
    int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    std::vector<int> ring(n);
    for (int i = 0; i < n; ++i) ring[i] = i;
    if (SignedArea(pts) < 0) std::reverse(ring.begin(), ring.end());
    int guard = 0;
    while (ring.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        int m = static_cast<int>(ring.size());
        for (int i = 0; i < m; ++i) {
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            if (Cross(pts[ia], pts[ib], pts[ic]) <= 0) continue;  // reflex or flat
            bool empty = true;
            for (int k : ring)
                if (k != ia && k != ib && k != ic && InTriangle(pts[k], pts[ia], pts[ib], pts[ic])) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple; draw what we have
    }
    if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

std::vector<Vec2> RoundedOutline(const Rect& r, float radius, int segmentsPerCorner) {
    radius = std::min({radius, r.w / 2, r.h / 2});
    std::vector<Vec2> pts;
    const Vec2 centers[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + radius, r.y + radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + r.w - radius, r.y + r.h - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        // Corners in screen order: top right, top left, bottom left, bottom right.
        float start = -std::numbers::pi_v<float> / 2 * static_cast<float>(corner);
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            float t = start - std::numbers::pi_v<float> / 2 * s / segmentsPerCorner;
            pts.push_back({centers[corner].x + std::cos(t) * radius, centers[corner].y + std::sin(t) * radius});
        }
    }
    return pts;
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view hex) {
    if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
    auto digit = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = digit(hex[i + 1]), lo = i + 2 < hex.size() ? digit(hex[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

Color Color::Hex(std::string_view hex) { return Parse(hex).value_or(Color{255, 0, 255, 255}); }

Color Color::Faded(float factor) const {
    Color c = *this;
    c.a = static_cast<std::uint8_t>(std::clamp(a * factor, 0.0f, 255.0f));
    return c;
}

std::filesystem::path FontsDirectory() {
    if (const char* env = std::getenv("TOLVAR_FONTS_DIR"); env && *env) return env;
#ifdef TOLVAR_FONTS_DIR
    return TOLVAR_FONTS_DIR;
#else
    return "/usr/share/fonts/truetype/dejavu";
#endif
}

SdlVideo::SdlVideo(Resources resources, int width, int height)
    : _width(width), _height(height), _resources(std::move(resources)) {
    if (TTF_Init() == 0) _ttfStarted = true;
    else Log::Error(std::string("video: text disabled, SDL_ttf failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlVideo::~SdlVideo() { ReleaseRenderer(); }

void SdlVideo::ReleaseRenderer() {
    for (auto& [key, text] : _texts) SDL_DestroyTexture(text.texture);
    _texts.clear();
    _textAges.clear();
    for (auto& [key, image] : _images)
        if (image.texture) SDL_DestroyTexture(image.texture);
    _images.clear();
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
    _fonts.clear();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    if (_ttfStarted) TTF_Quit();
    _ttfStarted = false;
}

bool SdlVideo::Attach(SDL_Renderer* renderer) {
    _renderer = renderer;
    if (!_renderer) return false;
    SDL_RenderSetLogicalSize(_renderer, static_cast<int>(ReferenceWidth), static_cast<int>(ReferenceHeight));
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

float SdlVideo::Scale() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(_renderer, &sx, &sy);
    return sx > 0 ? sx : 1.0f;
}

int SdlVideo::Segments(float radius) const {
    return std::clamp(static_cast<int>(radius * Scale() * 0.6f) + 10, 10, 128);
}

void SdlVideo::BeginFrame() { Clear({0, 0, 0, 255}); }

void SdlVideo::Clear(Color color) {
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
}

void SdlVideo::Triangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>* indices) {
    if (vertices.empty()) return;
    SDL_RenderGeometry(_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices ? indices->data() : nullptr, indices ? static_cast<int>(indices->size()) : 0);
}

void SdlVideo::Disc(Vec2 center, float radius, Color color) {
    if (radius <= 0) return;
    int n = Segments(radius);
    _vertices.clear();
    for (int i = 0; i < n; ++i) {
        float t0 = 2 * std::numbers::pi_v<float> * i / n, t1 = 2 * std::numbers::pi_v<float> * (i + 1) / n;
        _vertices.push_back(Vertex(center, color));
        _vertices.push_back(Vertex({center.x + std::cos(t0) * radius, center.y + std::sin(t0) * radius}, color));
        _vertices.push_back(Vertex({center.x + std::cos(t1) * radius, center.y + std::sin(t1) * radius}, color));
    }
    Triangles(_vertices);
}

void SdlVideo::Segment(Vec2 a, Vec2 b, Color color, float width) {
    Vec2 d = b - a;
    float len = d.Length();
    if (len <= 0) return;
    Vec2 n = Vec2{-d.y, d.x} * (width / 2 / len);
    _vertices.clear();
    for (Vec2 p : {a + n, a - n, b - n, a + n, b - n, b + n}) _vertices.push_back(Vertex(p, color));
    Triangles(_vertices);
}

void SdlVideo::FillRect(const Rect& rect, Color color, float radius) {
    if (rect.w <= 0 || rect.h <= 0) return;
    if (radius <= 0) {
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    auto outline = RoundedOutline(rect, radius, std::max(3, Segments(radius) / 4));
    _vertices.clear();
    Vec2 c = rect.Center();
    for (size_t i = 0; i < outline.size(); ++i) {
        _vertices.push_back(Vertex(c, color));
        _vertices.push_back(Vertex(outline[i], color));
        _vertices.push_back(Vertex(outline[(i + 1) % outline.size()], color));
    }
    Triangles(_vertices);
}

void SdlVideo::StrokeRect(const Rect& rect, Color color, float width, float radius) {
    if (width <= 0) return;
    if (radius <= 0) {
        float w = std::min({width, rect.w / 2, rect.h / 2});
        FillRect({rect.x, rect.y, rect.w, w}, color, 0);
        FillRect({rect.x, rect.y + rect.h - w, rect.w, w}, color, 0);
        FillRect({rect.x, rect.y + w, w, rect.h - 2 * w}, color, 0);
        FillRect({rect.x + rect.w - w, rect.y + w, w, rect.h - 2 * w}, color, 0);
        return;
    }
    Rect inner{rect.x + width / 2, rect.y + width / 2, rect.w - width, rect.h - width};
    auto outline = RoundedOutline(inner, std::max(0.0f, radius - width / 2), std::max(3, Segments(radius) / 4));
    Polyline(outline, color, width, true);
}

void SdlVideo::Line(Vec2 from, Vec2 to, Color color, float width) {
    Segment(from, to, color, width);
    Disc(from, width / 2, color);
    Disc(to, width / 2, color);
}

void SdlVideo::Polyline(std::span<const Vec2> points, Color color, float width, bool closed) {
    if (points.empty()) return;
    for (size_t i = 0; i + 1 < points.size(); ++i) Segment(points[i], points[i + 1], color, width);
    if (closed && points.size() > 2) Segment(points.back(), points.front(), color, width);
    for (Vec2 p : points) Disc(p, width / 2, color);
}

void SdlVideo::FillCircle(Vec2 center, float radius, Color color) { Disc(center, radius, color); }

void SdlVideo::StrokeCircle(Vec2 center, float radius, Color color, float width) {
    int n = Segments(radius);
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        float t = 2 * std::numbers::pi_v<float> * i / n;
        pts.push_back({center.x + std::cos(t) * radius, center.y + std::sin(t) * radius});
    }
    // Plain segments, no round joins: a circle has no corners to round.
    for (int i = 0; i < n; ++i) Segment(pts[i], pts[(i + 1) % n], color, width);
}

void SdlVideo::FillPolygon(std::span<const Vec2> points, Color color) {
    auto indices = Triangulate(points);
    if (indices.empty()) return;
    _vertices.clear();
    for (Vec2 p : points) _vertices.push_back(Vertex(p, color));
    Triangles(_vertices, &indices);
}

// --- text --------------------------------------------------------------------------------

TTF_Font* SdlVideo::Font(FontStyle style, int pixels) {
    if (!_ttfStarted) return nullptr;
    auto key = std::make_pair(static_cast<int>(style), pixels);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    auto file = FontsDirectory() / (style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixels);
    if (!font) Log::Error("video: cannot open font " + file.string() + ": " + TTF_GetError());
    _fonts[key] = font;  // a failure is remembered too, so it is reported once
    return font;
}

const SdlVideo::CachedText* SdlVideo::RenderText(std::string_view text, FontStyle style, int pixels) {
    TextKey key{static_cast<int>(style), pixels, std::string(text)};
    if (auto it = _texts.find(key); it != _texts.end()) {
        _textAges.splice(_textAges.begin(), _textAges, it->second.age);
        return &it->second;
    }
    TTF_Font* font = Font(style, pixels);
    if (!font || text.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    if (_texts.size() >= MaxCachedTexts) {
        auto oldest = _textAges.back();
        SDL_DestroyTexture(_texts[oldest].texture);
        _texts.erase(oldest);
        _textAges.pop_back();
    }
    _textAges.push_front(key);
    auto [it, inserted] = _texts.emplace(key, CachedText{texture, w, h, _textAges.begin()});
    return &it->second;
}

Vec2 SdlVideo::MeasureText(std::string_view text, float size, FontStyle font) {
    float scale = Scale();
    int pixels = std::max(1, static_cast<int>(std::lround(size * scale)));
    TTF_Font* f = Font(font, pixels);
    if (!f || text.empty()) return {0, f ? TTF_FontHeight(f) / scale : 0};
    int w = 0, h = 0;
    std::string copy(text);
    TTF_SizeUTF8(f, copy.c_str(), &w, &h);
    return {w / scale, h / scale};
}

Vec2 SdlVideo::Text(std::string_view text, Vec2 anchor, const TextStyle& style) {
    float scale = Scale();
    // Rasterised at output size so text stays sharp in a large window.
    int pixels = std::max(1, static_cast<int>(std::lround(style.size * scale)));
    const CachedText* t = RenderText(text, style.font, pixels);
    if (!t) return {};
    Vec2 size{t->w / scale, t->h / scale};
    float x = anchor.x - (style.align == HAlign::Center ? size.x / 2 : style.align == HAlign::Right ? size.x : 0);
    float y = anchor.y - (style.valign == VAlign::Middle ? size.y / 2 : style.valign == VAlign::Bottom ? size.y : 0);
    SDL_SetTextureColorMod(t->texture, style.color.r, style.color.g, style.color.b);
    SDL_SetTextureAlphaMod(t->texture, style.color.a);
    SDL_FRect dest{x, y, size.x, size.y};
    SDL_RenderCopyF(_renderer, t->texture, nullptr, &dest);
    return size;
}

// --- images ------------------------------------------------------------------------------

const SdlVideo::CachedImage* SdlVideo::LoadImage(const std::string& path, int w, int h) {
    auto file = _resources.Find(path, {".png", ".svg", ".jpg", ""});
    bool svg = file && file->extension() == ".svg";
    auto key = std::make_tuple(path, svg ? w : 0, svg ? h : 0);
    if (auto it = _images.find(key); it != _images.end()) return it->second.texture ? &it->second : nullptr;
    CachedImage image;
    SDL_Surface* surface = nullptr;
    if (file) {
        if (svg && w > 0 && h > 0) {
            if (SDL_RWops* rw = SDL_RWFromFile(file->string().c_str(), "rb")) {
                surface = IMG_LoadSizedSVG_RW(rw, w, h);
                SDL_RWclose(rw);
            }
        } else {
            surface = IMG_Load(file->string().c_str());
        }
    }
    if (surface) {
        image.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        image.w = surface->w;
        image.h = surface->h;
        SDL_FreeSurface(surface);
    } else if (!_reportedMissing[path]) {
        _reportedMissing[path] = true;
        Log::Error("video: cannot load image " + path + (file ? std::string(": ") + IMG_GetError() : ""));
    }
    auto [it, inserted] = _images.emplace(key, image);
    return it->second.texture ? &it->second : nullptr;
}

bool SdlVideo::Image(const std::string& path, const Rect& dest, Color tint) {
    float scale = Scale();
    const CachedImage* image =
        LoadImage(path, static_cast<int>(std::lround(dest.w * scale)), static_cast<int>(std::lround(dest.h * scale)));
    if (!image) return false;
    SDL_SetTextureColorMod(image->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(image->texture, tint.a);
    SDL_FRect r{dest.x, dest.y, dest.w, dest.h};
    SDL_RenderCopyF(_renderer, image->texture, nullptr, &r);
    return true;
}

bool SdlVideo::ImageRotated(const std::string& path, const Rect& dest, float degrees, Color tint) {
    float scale = Scale();
    const CachedImage* image =
        LoadImage(path, static_cast<int>(std::lround(dest.w * scale)), static_cast<int>(std::lround(dest.h * scale)));
    if (!image) return false;
    SDL_SetTextureColorMod(image->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(image->texture, tint.a);
    SDL_FRect r{dest.x, dest.y, dest.w, dest.h};
    SDL_RenderCopyExF(_renderer, image->texture, nullptr, &r, degrees, nullptr, SDL_FLIP_NONE);
    return true;
}

bool SdlVideo::ImagePart(const std::string& path, const Rect& source, const Rect& dest, Color tint) {
    if (source.w <= 0 || source.h <= 0 || dest.w <= 0 || dest.h <= 0) return true;
    float scale = Scale();
    // Rasterised at the size of the whole image, so the part keeps its proportions.
    int fullW = static_cast<int>(std::lround(dest.w / source.w * scale));
    int fullH = static_cast<int>(std::lround(dest.h / source.h * scale));
    const CachedImage* image = LoadImage(path, fullW, fullH);
    if (!image) return false;
    SDL_SetTextureColorMod(image->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(image->texture, tint.a);
    SDL_Rect src{static_cast<int>(source.x * image->w), static_cast<int>(source.y * image->h),
                 std::max(1, static_cast<int>(source.w * image->w)), std::max(1, static_cast<int>(source.h * image->h))};
    SDL_FRect r{dest.x, dest.y, dest.w, dest.h};
    SDL_RenderCopyF(_renderer, image->texture, &src, &r);
    return true;
}

void SdlVideo::SetClip(const std::optional<Rect>& clip) {
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
               static_cast<int>(std::ceil(clip->w)), static_cast<int>(std::ceil(clip->h))};
    SDL_RenderSetClipRect(_renderer, &r);
}

std::optional<Vec2> SdlVideo::ImageSize(const std::string& path) {
    const CachedImage* image = LoadImage(path, 0, 0);
    if (!image) return std::nullopt;
    return Vec2{static_cast<float>(image->w), static_cast<float>(image->h)};
}

// --- read back ---------------------------------------------------------------------------

std::optional<Color> SdlVideo::ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return std::nullopt;
    // Without the reference scaling the read rectangle is in output pixels over the whole output.
    SDL_RenderSetLogicalSize(_renderer, 0, 0);
    SDL_RenderSetScale(_renderer, 1, 1);
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_Rect r{x, y, 1, 1};
    std::uint8_t rgba[4] = {0, 0, 0, 0};
    int rc = SDL_RenderReadPixels(_renderer, &r, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    SDL_RenderSetLogicalSize(_renderer, static_cast<int>(ReferenceWidth), static_cast<int>(ReferenceHeight));
    if (rc != 0) return std::nullopt;
    return Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

bool SdlVideo::SaveScreenshot(const std::filesystem::path& file) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        Log::Error(std::string("video: screenshot failed: ") + SDL_GetError());
        return false;
    }
    SDL_RenderSetLogicalSize(_renderer, 0, 0);
    SDL_RenderSetScale(_renderer, 1, 1);
    SDL_RenderSetViewport(_renderer, nullptr);
    int rc = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    SDL_RenderSetLogicalSize(_renderer, static_cast<int>(ReferenceWidth), static_cast<int>(ReferenceHeight));
    bool ok = rc == 0 && IMG_SavePNG(shot, file.string().c_str()) == 0;
    if (!ok) Log::Error("video: cannot write screenshot " + file.string() + ": " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

void SdlVideo::TakeRequestedScreenshot() {
    if (_requestedShot.empty()) return;
    auto file = std::exchange(_requestedShot, {});
    if (SaveScreenshot(file)) Log::Info("video: screenshot written to " + file.string());
}

}  // namespace Engine
