#include "Engine/Video/SdlVideo.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "Engine/Log.h"
#include "Engine/Video/PixelCopy.h"

namespace Engine {

namespace {

constexpr size_t MaxCachedTexts = 512;
constexpr size_t MaxMeasuredTexts = 4096;
// Output pixels up to which a stroke gets no round caps or joins: they would add nothing seen.
constexpr float ThinPixels = 2.0f;
// How far (output pixels) a round cap's polygon may fall inside its circle.
constexpr float CapError = 0.35f;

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

// Every corner turns the same way, none straight or doubled (those go through Triangulate).
bool StrictlyConvex(std::span<const Vec2> pts) {
    const size_t n = pts.size();
    if (n < 3) return false;
    bool left = false, right = false;
    // Turning one way all round can still wind twice (a star drawn in one stroke): once round,
    // the edges' x (and y) direction flips no more than twice.
    int flipsX = 0, flipsY = 0;
    float lastX = 0, lastY = 0;
    for (size_t i = 0; i < n + 1; ++i) {
        const Vec2 a = pts[i % n], b = pts[(i + 1) % n];
        if (i < n) {
            const float turn = Cross(a, b, pts[(i + 2) % n]);
            left = left || turn > 0;
            right = right || turn < 0;
            if (turn == 0 || (left && right)) return false;
        }
        const float dx = b.x - a.x, dy = b.y - a.y;
        if (dx != 0) {
            if (lastX != 0 && (dx > 0) != (lastX > 0) && i > 0) ++flipsX;
            lastX = dx;
        }
        if (dy != 0) {
            if (lastY != 0 && (dy > 0) != (lastY > 0) && i > 0) ++flipsY;
            lastY = dy;
        }
    }
    return flipsX <= 2 && flipsY <= 2;
}

// Ear clipping for a simple polygon: triangle indices into `out`, `ring` as scratch.
void Triangulate(std::span<const Vec2> pts, std::vector<int>& out, std::vector<int>& ring) {
    out.clear();
    int n = static_cast<int>(pts.size());
    if (n < 3) return;
    ring.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = i;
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
}

void RoundedOutline(const Rect& r, float radius, int segmentsPerCorner, std::vector<Vec2>& pts) {
    radius = std::min({radius, r.w / 2, r.h / 2});
    pts.clear();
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
}

// The first output pixel whose centre lies at or past `edge` (a ceiling without the library
// call, which this runs for every row of every shape).
int PixelFrom(float edge) {
    const float v = edge - 0.5f;
    const int i = static_cast<int>(v);
    return static_cast<float>(i) < v ? i + 1 : i;
}

// A colour laid over output pixels (ARGB8888) as SDL's software renderer lays it: an opaque one
// replaces the pixel; a translucent one adds the colour premultiplied (channel * alpha / 255,
// truncated) to each channel scaled by (255 - alpha) / 255, alpha too.
class PixelPainter {
public:
    explicit PixelPainter(Color color)
        : _opaque(color.a == 255),
          _pixel(0xff000000U | (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b),
          _blend(color) {}

    // Pixels [x0, x1) of `row`.
    void Row(std::uint32_t* row, int x0, int x1) const {
        if (x1 <= x0) return;
        if (_opaque) std::fill(row + x0, row + x1, _pixel);
        else _blend.Row(row + x0, x1 - x0);
    }

private:
    bool _opaque;
    std::uint32_t _pixel;
    ColourBlend _blend;
};

// Where an edge crosses row centre `y`, always worked out from its upper end (then its left one),
// so that shapes sharing the edge split the row exactly.
struct Edge {
    Vec2 top, bottom;
    float slope;
    Edge(Vec2 p, Vec2 q) {
        if (q.y < p.y || (q.y == p.y && q.x < p.x)) std::swap(p, q);
        top = p;
        bottom = q;
        slope = q.y > p.y ? (q.x - p.x) / (q.y - p.y) : 0.0f;
    }
    float At(float y) const { return top.x + slope * (y - top.y); }
};

// The rows of a convex polygon (output pixels) clipped to [0, maxX) x [0, maxY), each handed to
// `row(y, x0, x1)` top to bottom: the pixels whose centres lie inside.
template <typename Row>
void ConvexRows(const Vec2* points, int count, int maxX, int maxY, std::vector<float>& left, std::vector<float>& right,
                Row&& row) {
    float low = points[0].y, high = points[0].y;
    for (int i = 1; i < count; ++i) low = std::min(low, points[i].y), high = std::max(high, points[i].y);
    const int first = std::max(0, PixelFrom(low)), last = std::min(maxY, PixelFrom(high));
    if (last <= first) return;
    const size_t rows = static_cast<size_t>(last - first);
    // Grown, never shrunk: most shapes are a few rows, and this runs for each of them.
    if (left.size() < rows) left.resize(rows), right.resize(rows);
    float* const lefts = left.data();
    float* const rights = right.data();
    std::fill_n(lefts, rows, std::numeric_limits<float>::max());
    std::fill_n(rights, rows, std::numeric_limits<float>::lowest());
    for (int i = 0; i < count; ++i) {
        const Edge edge(points[i], points[i + 1 < count ? i + 1 : 0]);
        const int y0 = std::max(first, PixelFrom(edge.top.y)), y1 = std::min(last, PixelFrom(edge.bottom.y));
        for (int y = y0; y < y1; ++y) {
            const float x = edge.At(static_cast<float>(y) + 0.5f);
            float& l = lefts[y - first];
            float& r = rights[y - first];
            l = std::min(l, x);
            r = std::max(r, x);
        }
    }
    for (size_t k = 0; k < rows; ++k) {
        const int x0 = std::max(0, PixelFrom(left[k])), x1 = std::min(maxX, PixelFrom(right[k]));
        if (x1 > x0) row(first + static_cast<int>(k), x0, x1);
    }
}

}  // namespace

std::filesystem::path FontsDirectory() {
    if (const char* env = std::getenv("TOLVAR_FONTS_DIR"); env && *env) return env;
#ifdef TOLVAR_FONTS_DIR
    return TOLVAR_FONTS_DIR;
#else
    return "/usr/share/fonts/truetype/dejavu";
#endif
}

SdlVideo::SdlVideo(Resources resources, int width, int height, bool directPixels)
    : _width(width), _height(height), _resources(std::move(resources)), _directPixels(directPixels) {
    if (TTF_Init() == 0) _ttfStarted = true;
    else Log::Error(std::string("video: text disabled, SDL_ttf failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlVideo::~SdlVideo() { ReleaseRenderer(); }

void SdlVideo::ReleaseRenderer() {
    DestroyKept();
    for (auto& [key, text] : _texts) {
        SDL_DestroyTexture(text.texture);
        if (text.pixels) SDL_FreeSurface(text.pixels);
    }
    _texts.clear();
    _textAges.clear();
    _measured.clear();
    for (auto& [key, image] : _images) {
        if (image.texture) SDL_DestroyTexture(image.texture);
        if (image.pixels) SDL_FreeSurface(image.pixels);
    }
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
    _blending = true;
    SDL_RendererInfo info{};
    _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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

bool SdlVideo::Thin(float width) const { return width * Scale() <= ThinPixels; }

void SdlVideo::BeginFrame() {
    LeaveKept();
    _stats = {};
    // A battle frame starts with its kept backdrop, which covers the whole output opaque: the
    // black goes out only when something else comes first.
    _clearDue = true;
}

void SdlVideo::ClearIfDue() {
    if (!_clearDue || _drawingKept) return;
    _clearDue = false;
    SdlDrawsOutput();
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
}

void SdlVideo::Clear(Color color) {
    Flush();
    if (!_drawingKept) _clearDue = false;
    SdlDrawsOutput();
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
}

std::optional<SdlVideo::PixelTarget> SdlVideo::Direct() {
    SDL_Surface* surface = _outputSurface;
    if (!surface || !_directPixels || !_software || _drawingKept || _clip) return std::nullopt;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface)) return std::nullopt;
    // Only when the reference area fills the output: no letterbox offset to add.
    const float s = Scale();
    if (std::lround(ReferenceWidth * s) != surface->w || std::lround(ReferenceHeight * s) != surface->h) return std::nullopt;
    ClearIfDue();
    SDL_RenderFlush(_renderer);  // what SDL still holds lies under what comes now
    return PixelTarget{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h};
}

void SdlVideo::WriteRects(const PixelTarget& target, const SDL_Rect* rects, std::size_t count, Color color) {
    const PixelPainter paint(color);
    for (std::size_t i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        const int x0 = std::max(0, r.x), x1 = std::min(target.w, r.x + r.w);
        const int y1 = std::min(target.h, r.y + r.h);
        if (x1 <= x0) continue;
        for (int y = std::max(0, r.y); y < y1; ++y) paint.Row(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch, x0, x1);
    }
}

void SdlVideo::SetOutputSurface(SDL_Surface* surface) {
    _outputSurface = surface;
    _restoreFrom = nullptr;
    _drawnBlocks.assign(surface ? static_cast<size_t>(surface->h) : 0U, 0);
    _blockShift = 6;
    while (surface && ((surface->w - 1) >> _blockShift) >= 64) ++_blockShift;
}

namespace {

// Bits lo to hi (at most 63).
std::uint64_t Blocks(int lo, int hi) {
    const std::uint64_t upTo = hi >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << hi) - 1;
    return upTo & ~((std::uint64_t{1} << lo) - 1);
}

}  // namespace

void SdlVideo::MarkDrawn(int y, int x0, int x1) {
    _drawnBlocks[static_cast<size_t>(y)] |= Blocks(x0 >> _blockShift, (x1 - 1) >> _blockShift);
}

void SdlVideo::MarkDrawn(const SDL_Rect& rect) {
    const int x0 = std::max(0, rect.x), x1 = std::min(_outputSurface->w, rect.x + rect.w);
    const int y0 = std::max(0, rect.y), y1 = std::min(_outputSurface->h, rect.y + rect.h);
    if (x1 <= x0) return;
    const std::uint64_t blocks = Blocks(x0 >> _blockShift, (x1 - 1) >> _blockShift);
    for (int y = y0; y < y1; ++y) _drawnBlocks[static_cast<size_t>(y)] |= blocks;
}

void SdlVideo::ShowKeptDirect(const KeptPicture& picture, const PixelTarget& target) {
    const bool again = _restoreFrom == &picture;
    const size_t width = static_cast<size_t>(picture.w);
    for (int y = 0; y < picture.h; ++y) {
        std::uint32_t* to = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const std::uint32_t* from = picture.pixels.data() + static_cast<size_t>(y) * width;
        std::uint64_t& drawn = _drawnBlocks[static_cast<size_t>(y)];
        if (!again) {
            std::memcpy(to, from, width * 4);
        } else {
            // Runs of drawn blocks, each copied back in one piece.
            for (std::uint64_t left = drawn; left != 0;) {
                const int lo = std::countr_zero(left);
                const int hi = lo + std::countr_zero(~(left >> lo));  // one past the run
                const size_t x0 = static_cast<size_t>(lo) << _blockShift;
                const size_t x1 = std::min(width, static_cast<size_t>(hi) << _blockShift);
                std::memcpy(to + x0, from + x0, (x1 - x0) * 4);
                left = hi >= 64 ? 0 : left & ~((std::uint64_t{1} << hi) - 1);
            }
        }
        drawn = 0;
    }
    _restoreFrom = &picture;
}

SDL_Surface* SdlVideo::KeepPixels(SDL_Surface* surface, SDL_Texture* texture) const {
    std::uint32_t format = 0;
    const bool keep =
        texture && _outputSurface && _directPixels && _software &&
        (surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_ABGR8888) &&
        !SDL_MUSTLOCK(surface) && surface->pitch % 4 == 0 &&
        SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0 && format == surface->format->format;
    if (keep) return surface;
    SDL_FreeSurface(surface);
    return nullptr;
}

bool SdlVideo::BlendDirect(const SDL_Surface* pixels, const SDL_Rect* source, const SDL_FRect& dest, Color tint) {
    // Only one output pixel per reference pixel: SDL then lays the copy at the truncated corner,
    // one pixel to one pixel when the truncated size is the source's, else stretched.
    if (!pixels || Scale() != 1.0f) return false;
    const SDL_Rect part = source ? *source : SDL_Rect{0, 0, pixels->w, pixels->h};
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || part.x + part.w > pixels->w ||
        part.y + part.h > pixels->h)
        return false;
    const int x = static_cast<int>(dest.x), y = static_cast<int>(dest.y);
    const int w = static_cast<int>(dest.w), h = static_cast<int>(dest.h);
    if (w <= 0 || h <= 0) return true;  // SDL lays no pixel either (a bar scaled to nothing)
    const std::optional<PixelTarget> direct = Direct();
    if (!direct) return false;
    const bool stretched = w != part.w || h != part.h;
    // SDL stretches a copy reaching past the output through a picture of its own first.
    if (stretched && (x < 0 || y < 0 || x + w > direct->w || y + h > direct->h)) return false;
    ++_stats.rectCalls;
    const int pitch = pixels->pitch / 4;
    const PictureRows picture{
        static_cast<const std::uint32_t*>(pixels->pixels) + static_cast<std::ptrdiff_t>(part.y) * pitch + part.x, pitch,
        part.w, part.h,
        pixels->format->format == SDL_PIXELFORMAT_ABGR8888 ? PictureRows::Order::Abgr : PictureRows::Order::Argb};
    const PixelRows target{direct->pixels, direct->pitch, direct->w, direct->h};
    if (stretched) BlendPictureScaled(target, picture, 0, 0, part.w, part.h, x, y, w, h, tint);
    else BlendPicture(target, picture, x, y, tint);
    MarkDrawn(SDL_Rect{x, y, w, h});
    return true;
}

void SdlVideo::SetBlending(bool blend) {
    if (blend == _blending) return;
    _blending = blend;
    SDL_SetRenderDrawBlendMode(_renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void SdlVideo::Flush() {
    if (_indices.empty()) return;
    ClearIfDue();
    // Opaque triangles skip SDL's blending, which renders each through a surface of its own.
    SetBlending(_batchBlended);
    _stats.triangles += static_cast<int>(_indices.size() / 3);
    if (_software) {
        FillSpans();
    } else {
        SdlDrawsOutput();
        SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        ++_stats.geometryCalls;
    }
    _vertices.clear();
    _indices.clear();
    _shapes.clear();
}

void SdlVideo::AddPolygonSpans(const Vec2* points, int count, int maxX, int maxY) {
    ConvexRows(points, count, maxX, maxY, _left, _right, [this](int y, int x0, int x1) { _spans.push_back({y, x0, x1}); });
}

void SdlVideo::FillSpans() {
    const float s = Scale();
    auto at = [&](int index) {
        const SDL_FPoint& p = _vertices[static_cast<size_t>(index)].position;
        return Vec2{p.x * s, p.y * s};
    };
    if (const std::optional<PixelTarget> direct = Direct()) {
        // Each row straight into the output as it comes, in the order drawn: an opaque colour
        // lays a pixel covered twice the same, a translucent one blends it twice, as SDL's rects do.
        const PixelTarget& target = *direct;
        for (size_t i = 0; i < _shapes.size();) {
            const SDL_Color c = _vertices[static_cast<size_t>(_shapes[i].firstVertex)].color;
            auto same = [&c](const SDL_Color& o) { return o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a; };
            const PixelPainter paint({c.r, c.g, c.b, c.a});
            int rows = 0;
            auto row = [&](int y, int x0, int x1) {
                paint.Row(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch, x0, x1);
                MarkDrawn(y, x0, x1);
                ++rows;
            };
            for (; i < _shapes.size() && same(_vertices[static_cast<size_t>(_shapes[i].firstVertex)].color); ++i) {
                const Shape& shape = _shapes[i];
                if (shape.convex) {
                    _corners.clear();
                    for (int v = 0; v < shape.vertexCount; ++v) _corners.push_back(at(shape.firstVertex + v));
                    ConvexRows(_corners.data(), shape.vertexCount, target.w, target.h, _left, _right, row);
                    continue;
                }
                for (int k = shape.firstIndex; k + 2 < shape.firstIndex + shape.indexCount; k += 3) {
                    const Vec2 triangle[] = {at(_indices[static_cast<size_t>(k)]), at(_indices[static_cast<size_t>(k + 1)]),
                                             at(_indices[static_cast<size_t>(k + 2)])};
                    ConvexRows(triangle, 3, target.w, target.h, _left, _right, row);
                }
            }
            if (rows == 0) continue;
            ++_stats.rectCalls;
            _stats.rects += rows;
        }
        return;
    }
    const int maxX = static_cast<int>(std::ceil(ReferenceWidth * s)), maxY = static_cast<int>(std::ceil(ReferenceHeight * s));
    for (size_t i = 0; i < _shapes.size();) {
        // One call per run of shapes of one colour.
        const SDL_Color c = _vertices[static_cast<size_t>(_shapes[i].firstVertex)].color;
        auto same = [&c](const SDL_Color& o) { return o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a; };
        _spans.clear();
        for (; i < _shapes.size() && same(_vertices[static_cast<size_t>(_shapes[i].firstVertex)].color); ++i) {
            const Shape& shape = _shapes[i];
            if (shape.convex) {
                _corners.clear();
                for (int v = 0; v < shape.vertexCount; ++v) _corners.push_back(at(shape.firstVertex + v));
                AddPolygonSpans(_corners.data(), shape.vertexCount, maxX, maxY);
                continue;
            }
            for (int k = shape.firstIndex; k + 2 < shape.firstIndex + shape.indexCount; k += 3) {
                const Vec2 triangle[] = {at(_indices[static_cast<size_t>(k)]), at(_indices[static_cast<size_t>(k + 1)]),
                                         at(_indices[static_cast<size_t>(k + 2)])};
                AddPolygonSpans(triangle, 3, maxX, maxY);
            }
        }
        if (_spans.empty()) continue;
        // Rows in order (counted into place), then each row's spans by x; a run of one shape
        // comes in order already.
        bool ordered = true;
        for (size_t k = 1; k < _spans.size() && ordered; ++k) ordered = _spans[k - 1].y < _spans[k].y;
        if (ordered) {
            for (const Span& span : _spans) AddRow(span.x0, span.x1, span.y);
            FlushRows({c.r, c.g, c.b, c.a});
            continue;
        }
        int top = _spans[0].y, bottom = _spans[0].y;
        for (const Span& span : _spans) top = std::min(top, span.y), bottom = std::max(bottom, span.y);
        _rowStarts.assign(static_cast<size_t>(bottom - top + 2), 0);
        for (const Span& span : _spans) ++_rowStarts[static_cast<size_t>(span.y - top + 1)];
        for (size_t r = 1; r < _rowStarts.size(); ++r) _rowStarts[r] += _rowStarts[r - 1];
        _sorted.resize(_spans.size());
        for (const Span& span : _spans) _sorted[static_cast<size_t>(_rowStarts[static_cast<size_t>(span.y - top)]++)] = span;
        for (size_t k = 1; k < _sorted.size(); ++k)
            for (size_t m = k; m > 0 && _sorted[m - 1].y == _sorted[m].y && _sorted[m - 1].x0 > _sorted[m].x0; --m)
                std::swap(_sorted[m - 1], _sorted[m]);
        // Touching spans join; overlapping ones join only when opaque, as a translucent colour
        // laid twice shows twice.
        const bool opaque = c.a == 255;
        size_t kept = 0;
        for (const Span& span : _sorted) {
            if (kept > 0) {
                Span& back = _sorted[kept - 1];
                if (back.y == span.y && (span.x0 == back.x1 || (opaque && span.x0 < back.x1))) {
                    back.x1 = std::max(back.x1, span.x1);
                    continue;
                }
            }
            _sorted[kept++] = span;
        }
        for (size_t k = 0; k < kept; ++k) AddRow(_sorted[k].x0, _sorted[k].x1, _sorted[k].y);
        FlushRows({c.r, c.g, c.b, c.a});
    }
}

void SdlVideo::EndShape(int firstVertex, int firstIndex, bool convex, int ringFrom) {
    const int vertices = static_cast<int>(_vertices.size());
    const int indices = static_cast<int>(_indices.size());
    if (indices == firstIndex) return;
    if (convex) _shapes.push_back({ringFrom, vertices - ringFrom, firstIndex, indices - firstIndex, true});
    else _shapes.push_back({firstVertex, vertices - firstVertex, firstIndex, indices - firstIndex, false});
}

bool SdlVideo::StartShape(Color color) {
    if (color.a == 0) return false;
    const bool blended = color.a < 255;
    if (blended != _batchBlended && !_indices.empty()) Flush();
    _batchBlended = blended;
    return true;
}

int SdlVideo::AddVertex(Vec2 p, Color color) {
    _vertices.push_back(Vertex(p, color));
    return static_cast<int>(_vertices.size()) - 1;
}

void SdlVideo::AddTriangle(int a, int b, int c) { _indices.insert(_indices.end(), {a, b, c}); }

void SdlVideo::AddDisc(Vec2 center, float radius, Color color) {
    if (radius <= 0) return;
    int n = Segments(radius);
    const int firstIndex = static_cast<int>(_indices.size());
    const int c = AddVertex(center, color);
    for (int i = 0; i < n; ++i) {
        float t = 2 * std::numbers::pi_v<float> * i / n;
        AddVertex({center.x + std::cos(t) * radius, center.y + std::sin(t) * radius}, color);
    }
    for (int i = 0; i < n; ++i) AddTriangle(c, c + 1 + i, c + 1 + (i + 1) % n);
    EndShape(c, firstIndex, true, c + 1);  // the ring alone outlines it
}

void SdlVideo::AddSegment(Vec2 a, Vec2 b, Color color, float width) {
    Vec2 d = b - a;
    float len = d.Length();
    if (len <= 0) return;
    Vec2 n = Vec2{-d.y, d.x} * (width / 2 / len);
    const int firstIndex = static_cast<int>(_indices.size());
    const int first = AddVertex(a + n, color);
    AddVertex(a - n, color);
    AddVertex(b - n, color);
    AddVertex(b + n, color);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first, first + 2, first + 3);
    EndShape(first, firstIndex, true, first);
}

void SdlVideo::AddRow(int x0, int x1, int y) {
    if (x1 > x0) _pixelRows.push_back({x0, y, x1 - x0, 1});
}

void SdlVideo::FlushRows(Color color) {
    if (_pixelRows.empty()) return;
    ++_stats.rectCalls;
    _stats.rects += static_cast<int>(_pixelRows.size());
    if (const std::optional<PixelTarget> direct = Direct()) {
        WriteRects(*direct, _pixelRows.data(), _pixelRows.size(), color);
        for (const SDL_Rect& r : _pixelRows) MarkDrawn(r);
        _pixelRows.clear();
        return;
    }
    ClearIfDue();
    // SDL scales a rect and truncates it: a quarter pixel past each integer edge survives that.
    const float s = Scale();
    _rows.clear();
    for (const SDL_Rect& r : _pixelRows)
        _rows.push_back({(static_cast<float>(r.x) + 0.25f) / s, (static_cast<float>(r.y) + 0.25f) / s,
                         (static_cast<float>(r.w) + 0.25f) / s, (static_cast<float>(r.h) + 0.25f) / s});
    _pixelRows.clear();
    SetBlending(color.a < 255);
    SdlDrawsOutput();
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectsF(_renderer, _rows.data(), static_cast<int>(_rows.size()));
}

void SdlVideo::FillRect(const Rect& rect, Color color, float radius) {
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    Flush();
    if (radius <= 0) {
        ++_stats.rectCalls;
        if (const std::optional<PixelTarget> direct = Direct()) {
            // The pixels SDL picks for a float rect: its scaled corner and size truncated, at
            // least one pixel across.
            const float s = Scale();
            const SDL_Rect pixels{static_cast<int>(rect.x * s), static_cast<int>(rect.y * s),
                                  std::max(static_cast<int>(rect.w * s), 1), std::max(static_cast<int>(rect.h * s), 1)};
            WriteRects(*direct, &pixels, 1, color);
            MarkDrawn(pixels);
            return;
        }
        ClearIfDue();
        SetBlending(color.a < 255);
        SdlDrawsOutput();
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderFillRectF(_renderer, &r);
        return;
    }
    RoundedRect(rect, color, radius, nullptr, 0.0f);
}

void SdlVideo::FillRectAround(const Rect& rect, Color color, float radius, const Rect& cover, float coverRadius) {
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    Flush();
    RoundedRect(rect, color, std::max(0.0f, radius), &cover, std::max(0.0f, coverRadius));
}

bool SdlVideo::RoundedRow(const Rect& rect, float radius, float scale, int y, int& x0, int& x1) {
    const float left = rect.x * scale, right = (rect.x + rect.w) * scale;
    const float top = rect.y * scale, bottom = (rect.y + rect.h) * scale;
    const float r = std::min({radius * scale, (right - left) / 2, (bottom - top) / 2});
    const float cy = static_cast<float>(y) + 0.5f;
    if (cy < top || cy >= bottom) return false;
    const float dy = cy < top + r ? top + r - cy : cy > bottom - r ? cy - (bottom - r) : 0.0f;
    const float inset = dy > 0 ? r - std::sqrt(std::max(0.0f, r * r - dy * dy)) : 0.0f;
    x0 = PixelFrom(left + inset);
    x1 = PixelFrom(right - inset);
    return x1 > x0;
}

void SdlVideo::RoundedRect(const Rect& rect, Color color, float radius, const Rect* cover, float coverRadius) {
    // Rows of output pixels whose centres fall inside the shape, never a pixel twice (translucent
    // panels); rows alike (the straight middle) go as one rect.
    const float s = Scale();
    const int top = PixelFrom(rect.y * s), bottom = PixelFrom((rect.y + rect.h) * s);
    int runStart = top, runX0 = 0, runX1 = 0;
    auto flushRun = [&](int end) {
        if (end > runStart && runX1 > runX0) _pixelRows.push_back({runX0, runStart, runX1 - runX0, end - runStart});
    };
    for (int y = top; y < bottom; ++y) {
        int x0 = 0, x1 = 0;
        if (!RoundedRow(rect, radius, s, y, x0, x1)) x0 = x1 = 0;
        int c0 = 0, c1 = 0;
        if (cover && RoundedRow(*cover, coverRadius, s, y, c0, c1) && c0 < x1 && c1 > x0) {
            // Up to two pieces beside the cover; each row as it comes.
            flushRun(y);
            runStart = y + 1;
            runX0 = runX1 = 0;
            AddRow(x0, std::min(x1, c0), y);
            AddRow(std::max(x0, c1), x1, y);
            continue;
        }
        if (x0 == runX0 && x1 == runX1) continue;
        flushRun(y);
        runStart = y;
        runX0 = x0;
        runX1 = x1;
    }
    flushRun(bottom);
    FlushRows(color);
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
    RoundedOutline(inner, std::max(0.0f, radius - width / 2), std::max(3, Segments(radius) / 4), _outline);
    Polyline(_outline, color, width, true);
}

int SdlVideo::CapSegments(float radius) const {
    // As many sides as keep the polygon within a third of an output pixel of the circle.
    // acos(1 - e / r) is close to sqrt(2 e / r) for the small errors allowed.
    const float pixels = radius * Scale();
    const int n = static_cast<int>(std::numbers::pi_v<float> * std::sqrt(std::max(0.0f, pixels) / (2 * CapError))) + 1;
    return std::clamp(n, 6, Segments(radius));
}

void SdlVideo::AddFan(Vec2 center, Vec2 from, float sweep, Color color) {
    // `from` turned about `center` by `sweep` radians, in steps no longer than a cap's side.
    const float radius = from.Length();
    const float side = 2 * std::numbers::pi_v<float> / static_cast<float>(CapSegments(radius));
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / side)));
    const float step = sweep / static_cast<float>(steps), c = std::cos(step), sn = std::sin(step);
    const int firstIndex = static_cast<int>(_indices.size());
    const int hub = AddVertex(center, color);
    Vec2 arm = from;
    AddVertex(center + arm, color);
    for (int i = 1; i <= steps; ++i) {
        arm = {arm.x * c - arm.y * sn, arm.x * sn + arm.y * c};
        AddVertex(center + arm, color);
        AddTriangle(hub, hub + i, hub + i + 1);
    }
    EndShape(hub, firstIndex, true, hub);  // no wider than a half turn: convex
}

void SdlVideo::AddCap(Vec2 end, Vec2 outward, float width, Color color) {
    const float len = outward.Length();
    if (len <= 0) return;
    const Vec2 n = Vec2{-outward.y, outward.x} * (width / 2 / len);
    AddFan(end, n, -std::numbers::pi_v<float>, color);
}

void SdlVideo::AddJoin(Vec2 before, Vec2 at, Vec2 after, float width, Color color) {
    const Vec2 d1 = at - before, d2 = after - at;
    const float l1 = d1.Length(), l2 = d2.Length();
    if (l1 <= 0 || l2 <= 0) {
        AddDisc(at, width / 2, color);
        return;
    }
    const float cross = d1.x * d2.y - d1.y * d2.x, dot = d1.x * d2.x + d1.y * d2.y;
    if (dot < 0) {
        AddDisc(at, width / 2, color);  // a sharp turn: the whole round end shows
        return;
    }
    const float turn = std::atan2(std::abs(cross), dot);
    // The segments' quads leave a wedge open on the outer side of the turn; a wedge narrower
    // than half an output pixel is not seen.
    if (width * Scale() * std::sin(turn / 2) < 0.5f) return;
    const float side = cross > 0 ? 1.0f : -1.0f;
    const Vec2 outer = Vec2{d1.y, -d1.x} * (side * width / 2 / l1);
    AddFan(at, outer, side * turn, color);
}

void SdlVideo::Line(Vec2 from, Vec2 to, Color color, float width) {
    if (!StartShape(color)) return;
    AddSegment(from, to, color, width);
    if (Thin(width)) return;
    if (color.a < 255 || from == to) {
        // Whole discs, as translucent strokes always showed them.
        AddDisc(from, width / 2, color);
        AddDisc(to, width / 2, color);
        return;
    }
    // Opaque: only the halves of the caps outside the stroke's quad can show.
    AddCap(from, from - to, width, color);
    AddCap(to, to - from, width, color);
}

void SdlVideo::Polyline(std::span<const Vec2> points, Color color, float width, bool closed) {
    if (points.empty() || !StartShape(color)) return;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) AddSegment(points[i], points[i + 1], color, width);
    if (closed && n > 2) AddSegment(points.back(), points.front(), color, width);
    if (Thin(width)) return;
    if (color.a < 255 || n < 2) {
        for (Vec2 p : points) AddDisc(p, width / 2, color);
        return;
    }
    // Opaque: caps on the open ends and only the outer wedge of each joint.
    for (size_t i = 0; i < n; ++i) {
        const bool first = i == 0, last = i + 1 == n;
        if ((first || last) && !(closed && n > 2)) {
            const Vec2 next = first ? points[1] : points[n - 2];
            if (next == points[i]) AddDisc(points[i], width / 2, color);
            else AddCap(points[i], points[i] - next, width, color);
            continue;
        }
        AddJoin(points[(i + n - 1) % n], points[i], points[(i + 1) % n], width, color);
    }
}

void SdlVideo::FillCircle(Vec2 center, float radius, Color color) {
    if (!StartShape(color)) return;
    AddDisc(center, radius, color);
}

void SdlVideo::StrokeCircle(Vec2 center, float radius, Color color, float width) {
    if (!StartShape(color)) return;
    int n = Segments(radius);
    auto at = [&](int i) {
        float t = 2 * std::numbers::pi_v<float> * static_cast<float>(i % n) / static_cast<float>(n);
        return Vec2{center.x + std::cos(t) * radius, center.y + std::sin(t) * radius};
    };
    // Plain segments, no round joins: a circle has no corners to round.
    for (int i = 0; i < n; ++i) AddSegment(at(i), at(i + 1), color, width);
}

void SdlVideo::FillPolygon(std::span<const Vec2> points, Color color) {
    if (!StartShape(color)) return;
    if (StrictlyConvex(points)) {
        // One shape by its outline (ellipses, arrow heads): the same rows as its triangles,
        // which split each row exactly where they meet, without a triangle at a time.
        const int first = static_cast<int>(_vertices.size());
        const int firstIndex = static_cast<int>(_indices.size());
        for (Vec2 p : points) AddVertex(p, color);
        for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) AddTriangle(first, first + i, first + i + 1);
        EndShape(first, firstIndex, true, first);
        return;
    }
    Triangulate(points, _triangles, _ring);
    if (_triangles.empty()) return;
    const int first = static_cast<int>(_vertices.size());
    const int firstIndex = static_cast<int>(_indices.size());
    for (Vec2 p : points) AddVertex(p, color);
    for (size_t i = 0; i + 2 < _triangles.size(); i += 3)
        AddTriangle(first + _triangles[i], first + _triangles[i + 1], first + _triangles[i + 2]);
    EndShape(first, firstIndex, false, first);
}

// --- kept pictures -----------------------------------------------------------------------

bool SdlVideo::BeginKept(std::uint64_t key) {
    Flush();
    if (_inKept) return true;  // nested: drawn straight into the picture being made
    _inKept = true;
    _showKept = nullptr;
    const float s = Scale();
    const int w = std::max(1, static_cast<int>(std::lround(ReferenceWidth * s)));
    const int h = std::max(1, static_cast<int>(std::lround(ReferenceHeight * s)));
    for (KeptPicture& kept : _kept)
        if (kept.texture && kept.key == key && kept.w == w && kept.h == h) {
            kept.used = ++_keptClock;
            _showKept = &kept;
            return false;
        }
    KeptPicture& kept = _kept[0].used <= _kept[1].used ? _kept[0] : _kept[1];
    if (!kept.texture || kept.w != w || kept.h != h) {
        if (kept.texture) SDL_DestroyTexture(kept.texture);
        kept = {};
        kept.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!kept.texture) return true;  // drawn straight to the output instead
        SDL_SetTextureBlendMode(kept.texture, SDL_BLENDMODE_NONE);
        kept.w = w;
        kept.h = h;
    }
    if (SDL_SetRenderTarget(_renderer, kept.texture) != 0) return true;
    // A target starts unscaled: the reference scaling again, from the picture's corner.
    SDL_RenderSetScale(_renderer, s, s);
    kept.key = key;
    kept.used = ++_keptClock;
    kept.pixels.clear();
    _restoreFrom = nullptr;
    _drawingKept = &kept;
    _showKept = &kept;
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    return true;
}

void SdlVideo::LeaveKept() {
    Flush();
    if (_drawingKept) {
        SDL_SetRenderTarget(_renderer, nullptr);
        SetClip(_clip);
        _drawingKept = nullptr;
    }
    _inKept = false;
}

void SdlVideo::EndKept() {
    if (!_inKept) return;
    const bool drawnNow = _drawingKept != nullptr;
    LeaveKept();
    if (KeptPicture* shown = std::exchange(_showKept, nullptr)) {
        // Opaque over the whole output (no letterbox to blacken, no clip to keep it in): the
        // frame's black is not needed.
        if (shown->w == _width && shown->h == _height && !_clip) _clearDue = false;
        ClearIfDue();
        ++_stats.rectCalls;
        if (!shown->pixels.empty() && shown->w == _width && shown->h == _height) {
            if (const std::optional<PixelTarget> direct = Direct();
                direct && direct->w == shown->w && direct->h == shown->h) {
                ShowKeptDirect(*shown, *direct);
                return;
            }
        }
        SDL_FRect dest{0, 0, ReferenceWidth, ReferenceHeight};
        SdlDrawsOutput();
        SDL_RenderCopyF(_renderer, shown->texture, nullptr, &dest);
        // Shown a second time: the output holds exactly the picture now, kept as pixels for the
        // frames after (a picture drawn afresh every frame, under a moving camera, never is).
        if (!drawnNow && shown->w == _width && shown->h == _height && !_clip)
            if (const std::optional<PixelTarget> direct = Direct();
                direct && direct->w == shown->w && direct->h == shown->h) {
                shown->pixels.resize(static_cast<size_t>(shown->w) * static_cast<size_t>(shown->h));
                for (int y = 0; y < shown->h; ++y)
                    std::memcpy(shown->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(shown->w),
                                direct->pixels + static_cast<std::ptrdiff_t>(y) * direct->pitch,
                                static_cast<size_t>(shown->w) * 4);
                std::fill(_drawnBlocks.begin(), _drawnBlocks.end(), 0);
                _restoreFrom = shown;
            }
    }
}

void SdlVideo::DestroyKept() {
    for (KeptPicture& kept : _kept) {
        if (kept.texture) SDL_DestroyTexture(kept.texture);
        kept = {};
    }
    _restoreFrom = nullptr;
    _drawingKept = _showKept = nullptr;
    _inKept = false;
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
    SDL_Surface* own = KeepPixels(surface, texture);
    if (!texture) return nullptr;
    if (_texts.size() >= MaxCachedTexts) {
        auto oldest = _textAges.back();
        SDL_DestroyTexture(_texts[oldest].texture);
        if (_texts[oldest].pixels) SDL_FreeSurface(_texts[oldest].pixels);
        _texts.erase(oldest);
        _textAges.pop_back();
    }
    _textAges.push_front(key);
    auto [it, inserted] = _texts.emplace(key, CachedText{texture, w, h, _textAges.begin(), own});
    return &it->second;
}

Vec2 SdlVideo::MeasureText(std::string_view text, float size, FontStyle font) {
    float scale = Scale();
    int pixels = std::max(1, static_cast<int>(std::lround(size * scale)));
    TTF_Font* f = Font(font, pixels);
    if (!f || text.empty()) return {0, f ? TTF_FontHeight(f) / scale : 0};
    // A label laid out again each frame (a scale tween) measures the same words at the same
    // few sizes: shaping them once is enough.
    _lookup.style = static_cast<int>(font);
    _lookup.pixels = pixels;
    _lookup.text.assign(text);
    auto it = _measured.find(_lookup);
    if (it == _measured.end()) {
        if (_measured.size() >= MaxMeasuredTexts) _measured.clear();
        int w = 0, h = 0;
        TTF_SizeUTF8(f, _lookup.text.c_str(), &w, &h);
        it = _measured.emplace(_lookup, std::make_pair(w, h)).first;
    }
    return {static_cast<float>(it->second.first) / scale, static_cast<float>(it->second.second) / scale};
}

Vec2 SdlVideo::Text(std::string_view text, Vec2 anchor, const TextStyle& style) {
    float scale = Scale();
    // Rasterised at output size so text stays sharp in a large window.
    int pixels = std::max(1, static_cast<int>(std::lround(style.size * scale)));
    const CachedText* t = RenderText(text, style.font, pixels);
    if (!t) return {};
    Flush();
    ClearIfDue();
    Vec2 size{t->w / scale, t->h / scale};
    float x = anchor.x - (style.align == HAlign::Center ? size.x / 2 : style.align == HAlign::Right ? size.x : 0);
    float y = anchor.y - (style.valign == VAlign::Middle ? size.y / 2 : style.valign == VAlign::Bottom ? size.y : 0);
    SDL_FRect dest{x, y, size.x, size.y};
    if (BlendDirect(t->pixels, nullptr, dest, style.color)) return size;
    SdlDrawsOutput();
    SDL_SetTextureColorMod(t->texture, style.color.r, style.color.g, style.color.b);
    SDL_SetTextureAlphaMod(t->texture, style.color.a);
    SDL_RenderCopyF(_renderer, t->texture, nullptr, &dest);
    return size;
}

// --- images ------------------------------------------------------------------------------

SdlVideo::ImageFile& SdlVideo::FileOf(const std::string& path) {
    auto found = _imageFiles.find(path);
    if (found == _imageFiles.end())
        found = _imageFiles.emplace(path, ImageFile{_resources.Find(path, {".png", ".svg", ".jpg", ""}), std::nullopt}).first;
    return found->second;
}

const SdlVideo::CachedImage* SdlVideo::LoadImage(const std::string& path, int w, int h) {
    const std::optional<std::filesystem::path>& file = FileOf(path).file;
    bool svg = file && file->extension() == ".svg";
    auto key = std::make_tuple(path, svg ? w : 0, svg ? h : 0);
    if (auto it = _images.find(key); it != _images.end()) {
        it->second.lastUse = ++_imageUses;
        return it->second.texture ? &it->second : nullptr;
    }
    if (svg) ForgetOldSizes(path, static_cast<long long>(std::max(w, 0)) * std::max(h, 0));
    CachedImage image;
    image.lastUse = ++_imageUses;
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
        image.pixels = KeepPixels(surface, image.texture);
    } else if (!_reportedMissing[path]) {
        _reportedMissing[path] = true;
        Log::Error("video: cannot load image " + path + (file ? std::string(": ") + IMG_GetError() : ""));
    }
    auto [it, inserted] = _images.emplace(key, image);
    return it->second.texture ? &it->second : nullptr;
}

void SdlVideo::ForgetOldSizes(const std::string& path, long long incomingPixels) {
    // Leaves room for one more size of this image.
    for (;;) {
        auto first = _images.lower_bound(std::make_tuple(path, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()));
        auto oldest = _images.end();
        int sizes = 0;
        long long pixels = incomingPixels;
        for (auto it = first; it != _images.end() && std::get<0>(it->first) == path; ++it) {
            ++sizes;
            pixels += static_cast<long long>(std::get<1>(it->first)) * std::get<2>(it->first);
            if (oldest == _images.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (sizes == 0 || (sizes < KeptSizesPerImage && pixels <= KeptPixelsPerImage)) return;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        if (oldest->second.pixels) SDL_FreeSurface(oldest->second.pixels);
        _images.erase(oldest);
    }
}

std::size_t SdlVideo::KeptImages() const { return _images.size(); }

bool SdlVideo::Image(const std::string& path, const Rect& dest, Color tint) {
    Flush();
    float scale = Scale();
    const CachedImage* image =
        LoadImage(path, static_cast<int>(std::lround(dest.w * scale)), static_cast<int>(std::lround(dest.h * scale)));
    if (!image) return false;
    ClearIfDue();
    SDL_FRect r{dest.x, dest.y, dest.w, dest.h};
    if (BlendDirect(image->pixels, nullptr, r, tint)) return true;
    SdlDrawsOutput();
    SDL_SetTextureColorMod(image->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(image->texture, tint.a);
    SDL_RenderCopyF(_renderer, image->texture, nullptr, &r);
    return true;
}

bool SdlVideo::ImageRotated(const std::string& path, const Rect& dest, float degrees, Color tint) {
    Flush();
    float scale = Scale();
    const CachedImage* image =
        LoadImage(path, static_cast<int>(std::lround(dest.w * scale)), static_cast<int>(std::lround(dest.h * scale)));
    if (!image) return false;
    ClearIfDue();
    if (_outputSurface && !_drawingKept && scale == 1.0f) {
        // SDL turns the picture into one of its own as large as the turned rect's bounds and lays
        // it there: nothing outside those bounds (and a few pixels more) changes.
        const float turn = degrees * std::numbers::pi_v<float> / 180.0f;
        const float c = std::abs(std::cos(turn)), sn = std::abs(std::sin(turn));
        const float halfW = (dest.w * c + dest.h * sn) / 2 + 3, halfH = (dest.w * sn + dest.h * c) / 2 + 3;
        const Vec2 center = dest.Center();
        MarkDrawn(SDL_Rect{static_cast<int>(std::floor(center.x - halfW)),
                           static_cast<int>(std::floor(center.y - halfH)), static_cast<int>(std::ceil(2 * halfW)) + 1,
                           static_cast<int>(std::ceil(2 * halfH)) + 1});
    } else {
        SdlDrawsOutput();
    }
    SDL_SetTextureColorMod(image->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(image->texture, tint.a);
    SDL_FRect r{dest.x, dest.y, dest.w, dest.h};
    SDL_RenderCopyExF(_renderer, image->texture, nullptr, &r, degrees, nullptr, SDL_FLIP_NONE);
    return true;
}

bool SdlVideo::ImagePart(const std::string& path, const Rect& source, const Rect& dest, Color tint) {
    if (source.w <= 0 || source.h <= 0 || dest.w <= 0 || dest.h <= 0) return true;
    Flush();
    float scale = Scale();
    // Rasterised at the size of the whole image, so the part keeps its proportions.
    int fullW = static_cast<int>(std::lround(dest.w / source.w * scale));
    int fullH = static_cast<int>(std::lround(dest.h / source.h * scale));
    const CachedImage* image = LoadImage(path, fullW, fullH);
    if (!image) return false;
    ClearIfDue();
    SDL_Rect src{static_cast<int>(source.x * image->w), static_cast<int>(source.y * image->h),
                 std::max(1, static_cast<int>(source.w * image->w)), std::max(1, static_cast<int>(source.h * image->h))};
    SDL_FRect r{dest.x, dest.y, dest.w, dest.h};
    if (BlendDirect(image->pixels, &src, r, tint)) return true;
    SdlDrawsOutput();
    SDL_SetTextureColorMod(image->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(image->texture, tint.a);
    SDL_RenderCopyF(_renderer, image->texture, &src, &r);
    return true;
}

void SdlVideo::SetClip(const std::optional<Rect>& clip) {
    Flush();
    _clip = clip;
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
               static_cast<int>(std::ceil(clip->w)), static_cast<int>(std::ceil(clip->h))};
    SDL_RenderSetClipRect(_renderer, &r);
}

std::optional<Vec2> SdlVideo::ImageSize(const std::string& path) {
    // Kept apart from the pictures: an SVG's own size would otherwise be decoded again each time
    // the sizes it is drawn at push it out.
    ImageFile& entry = FileOf(path);
    if (entry.size) return entry.size;
    const CachedImage* image = LoadImage(path, 0, 0);
    if (!image) return std::nullopt;
    entry.size = Vec2{static_cast<float>(image->w), static_cast<float>(image->h)};
    return entry.size;
}

// --- read back ---------------------------------------------------------------------------

std::optional<Color> SdlVideo::ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return std::nullopt;
    LeaveKept();
    ClearIfDue();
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
    LeaveKept();
    ClearIfDue();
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
    // Called just before the frame is shown: a kept picture left open ends here.
    LeaveKept();
    ClearIfDue();
    if (_requestedShot.empty()) return;
    auto file = std::exchange(_requestedShot, {});
    if (SaveScreenshot(file)) Log::Info("video: screenshot written to " + file.string());
}

}  // namespace Engine
