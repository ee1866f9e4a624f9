#include "Engine/Video/PixelCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Engine {

namespace {

// x / 255, truncated, for any product of two channels.
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

constexpr std::uint32_t SwapRedBlue(std::uint32_t p) {
    return (p & 0xff00ff00U) | ((p >> 16) & 0xffU) | ((p & 0xffU) << 16);
}

// SDL picks a different blend for each case, and they round differently; each is matched here.
//
// No mod on an ARGB picture (SDL's MMX blend): each colour channel (s * a >> 8) + (d * (255 - a) >> 8),
// alpha (a * 255 >> 8) + (d * (255 - a) >> 8) (so a over a clear pixel gives a - 1).
void RowPlainArgb(std::uint32_t* out, const std::uint32_t* in, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = in[i], a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            out[i] = s;
            continue;
        }
        const std::uint32_t d = out[i], keep = 255 - a;
        const std::uint32_t r = (((s >> 16) & 0xffU) * a >> 8) + (((d >> 16) & 0xffU) * keep >> 8);
        const std::uint32_t g = (((s >> 8) & 0xffU) * a >> 8) + (((d >> 8) & 0xffU) * keep >> 8);
        const std::uint32_t b = ((s & 0xffU) * a >> 8) + ((d & 0xffU) * keep >> 8);
        out[i] = (((a * 255 >> 8) + ((d >> 24) * keep >> 8)) << 24) | (r << 16) | (g << 8) | b;
    }
}

// No mod on an ABGR picture (SDL's blend across channel orders): each colour channel
// d + (s - d) * a / 256 rounded down, that is (s * a + d * (256 - a)) >> 8.
void RowPlainAbgr(std::uint32_t* out, const std::uint32_t* in, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = SwapRedBlue(in[i]), a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            out[i] = s;
            continue;
        }
        const std::uint32_t d = out[i], keep = 256 - a;
        const std::uint32_t r = (((s >> 16) & 0xffU) * a + ((d >> 16) & 0xffU) * keep) >> 8;
        const std::uint32_t g = (((s >> 8) & 0xffU) * a + ((d >> 8) & 0xffU) * keep) >> 8;
        const std::uint32_t b = ((s & 0xffU) * a + (d & 0xffU) * keep) >> 8;
        out[i] = ((a + ((d >> 24) * (255 - a) >> 8)) << 24) | (r << 16) | (g << 8) | b;
    }
}

// With a colour or alpha mod (SDL's generic blit): the source modulated, then premultiplied by
// its alpha, then d * (255 - a) / 255 added, every step truncated.
template <bool Abgr>
void RowTinted(std::uint32_t* out, const std::uint32_t* in, int n, Color tint) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = Abgr ? SwapRedBlue(in[i]) : in[i];
        const std::uint32_t a = Div255((s >> 24) * tint.a);
        if (a == 0) continue;
        const std::uint32_t d = out[i], keep = 255 - a;
        const std::uint32_t r = Div255(Div255(((s >> 16) & 0xffU) * tint.r) * a) + Div255(((d >> 16) & 0xffU) * keep);
        const std::uint32_t g = Div255(Div255(((s >> 8) & 0xffU) * tint.g) * a) + Div255(((d >> 8) & 0xffU) * keep);
        const std::uint32_t b = Div255(Div255((s & 0xffU) * tint.b) * a) + Div255((d & 0xffU) * keep);
        out[i] = ((a + Div255((d >> 24) * keep)) << 24) | (r << 16) | (g << 8) | b;
    }
}

#if defined(__GNUC__)
// Four pixels at a time, a channel in 16 bits (no product of two channels needs more), by the
// compiler's vector extensions: the same arithmetic as the rows above, as SIMD on every target.
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Wide = std::uint16_t __attribute__((vector_size(16)));  // two pixels

struct Four {
    Wide low, high;
};

Four Load(const std::uint32_t* p) {
    Bytes b;
    std::memcpy(&b, p, sizeof b);
    const Bytes zero{};
    return {reinterpret_cast<Wide>(
                __builtin_shufflevector(b, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)),
            reinterpret_cast<Wide>(
                __builtin_shufflevector(b, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31))};
}

void Store(std::uint32_t* p, Four f) {
    const Bytes low = reinterpret_cast<Bytes>(f.low), high = reinterpret_cast<Bytes>(f.high);
    const Bytes b = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    std::memcpy(p, &b, sizeof b);
}

Wide Div255(Wide x) { return (x + 1 + (x >> 8)) >> 8; }

// Each pixel's alpha in all four of its channels (bytes run B, G, R, A in memory).
Wide SpreadAlpha(Wide w) { return __builtin_shufflevector(w, w, 3, 3, 3, 3, 7, 7, 7, 7); }

Wide SwapRedBlue(Wide w) { return __builtin_shufflevector(w, w, 2, 1, 0, 3, 6, 5, 4, 7); }

Wide Select(Wide mask, Wide yes, Wide no) { return (yes & mask) | (no & ~mask); }

constexpr Wide AlphaLanes = {0, 0, 0, 0xffff, 0, 0, 0, 0xffff};

template <bool Abgr>
Wide PlainTwo(Wide s, Wide d) {
    if (Abgr) s = SwapRedBlue(s);
    const Wide a = SpreadAlpha(s);
    Wide blended;
    if (Abgr) {
        const Wide colour = (s * a + d * (256 - a)) >> 8, alpha = a + (d * (255 - a) >> 8);
        blended = Select(AlphaLanes, alpha, colour);
    } else {
        blended = (s * Select(AlphaLanes, Wide{} + 255, a) >> 8) + (d * (255 - a) >> 8);
    }
    blended = Select(reinterpret_cast<Wide>(a == 255), s, blended);
    return Select(reinterpret_cast<Wide>(a == 0), d, blended);
}

template <bool Abgr>
Wide TintedTwo(Wide s, Wide d, Wide mod) {
    if (Abgr) s = SwapRedBlue(s);
    s = Div255(s * mod);
    const Wide a = SpreadAlpha(s);
    // Premultiplied colour; alpha stays itself (times 255 over 255).
    return Div255(s * Select(AlphaLanes, Wide{} + 255, a)) + Div255(d * (255 - a));
}

template <bool Abgr>
int WidePlain(std::uint32_t* out, const std::uint32_t* in, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Four s = Load(in + i), d = Load(out + i);
        Store(out + i, {PlainTwo<Abgr>(s.low, d.low), PlainTwo<Abgr>(s.high, d.high)});
    }
    return i;
}

template <bool Abgr>
int WideTinted(std::uint32_t* out, const std::uint32_t* in, int n, Color tint) {
    const Wide mod = {tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Four s = Load(in + i), d = Load(out + i);
        Store(out + i, {TintedTwo<Abgr>(s.low, d.low, mod), TintedTwo<Abgr>(s.high, d.high, mod)});
    }
    return i;
}

int WideColour(std::uint32_t* row, int n, std::uint16_t keep, Wide add) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const Four d = Load(row + i);
        Store(row + i, {Div255(d.low * keep) + add, Div255(d.high * keep) + add});
    }
    return i;
}
#else
template <bool Abgr>
int WidePlain(std::uint32_t*, const std::uint32_t*, int) {
    return 0;
}
template <bool Abgr>
int WideTinted(std::uint32_t*, const std::uint32_t*, int, Color) {
    return 0;
}
#endif

}  // namespace

void BlendPicture(const PixelRows& target, const PictureRows& picture, int x, int y, Color tint) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(target.w, x + picture.w), y1 = std::min(target.h, y + picture.h);
    if (x1 <= x0 || y1 <= y0) return;
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const bool abgr = picture.order == PictureRows::Order::Abgr;
    const int n = x1 - x0;
    for (int row = y0; row < y1; ++row) {
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + x0;
        const std::uint32_t* in = picture.pixels + static_cast<std::ptrdiff_t>(row - y) * picture.pitch + (x0 - x);
        // The vector rows take what they can, the plain ones the rest.
        const int done = plain ? (abgr ? WidePlain<true>(out, in, n) : WidePlain<false>(out, in, n))
                               : (abgr ? WideTinted<true>(out, in, n, tint) : WideTinted<false>(out, in, n, tint));
        if (plain) abgr ? RowPlainAbgr(out + done, in + done, n - done) : RowPlainArgb(out + done, in + done, n - done);
        else
            abgr ? RowTinted<true>(out + done, in + done, n - done, tint)
                 : RowTinted<false>(out + done, in + done, n - done, tint);
    }
}

void BlendPictureScaled(const PixelRows& target, const PictureRows& picture, int sx, int sy, int sw, int sh, int x,
                        int y, int w, int h, Color tint) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    const std::uint64_t stepX = (static_cast<std::uint64_t>(sw) << 16) / static_cast<std::uint64_t>(w);
    const std::uint64_t stepY = (static_cast<std::uint64_t>(sh) << 16) / static_cast<std::uint64_t>(h);
    const bool abgr = picture.order == PictureRows::Order::Abgr;
    // One row of source pixels picked for the target row, then blended as a row of a tinted copy.
    thread_local std::vector<std::uint32_t> picked;
    picked.resize(static_cast<size_t>(w));
    for (int row = 0; row < h; ++row) {
        const int from = sy + static_cast<int>((stepY / 2 + static_cast<std::uint64_t>(row) * stepY) >> 16);
        const std::uint32_t* in = picture.pixels + static_cast<std::ptrdiff_t>(from) * picture.pitch + sx;
        std::uint64_t at = stepX / 2;
        for (int i = 0; i < w; ++i, at += stepX) picked[static_cast<size_t>(i)] = in[at >> 16];
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y + row) * target.pitch + x;
        const int done =
            abgr ? WideTinted<true>(out, picked.data(), w, tint) : WideTinted<false>(out, picked.data(), w, tint);
        abgr ? RowTinted<true>(out + done, picked.data() + done, w - done, tint)
             : RowTinted<false>(out + done, picked.data() + done, w - done, tint);
    }
}

ColourBlend::ColourBlend(Color color)
    : _keep(static_cast<std::uint16_t>(255 - color.a)),
      _add{static_cast<std::uint16_t>(Div255(std::uint32_t{color.b} * color.a)),
           static_cast<std::uint16_t>(Div255(std::uint32_t{color.g} * color.a)),
           static_cast<std::uint16_t>(Div255(std::uint32_t{color.r} * color.a)), color.a} {}

void ColourBlend::Row(std::uint32_t* row, int n) const {
    int done = 0;
#if defined(__GNUC__)
    const Wide add = {_add[0], _add[1], _add[2], _add[3], _add[0], _add[1], _add[2], _add[3]};
    done = WideColour(row, n, _keep, add);
#endif
    const std::uint32_t keep = _keep;
    for (int i = done; i < n; ++i) {
        const std::uint32_t p = row[i];
        row[i] = ((Div255((p >> 24) * keep) + _add[3]) << 24) | ((Div255(((p >> 16) & 0xffU) * keep) + _add[2]) << 16) |
                 ((Div255(((p >> 8) & 0xffU) * keep) + _add[1]) << 8) | (Div255((p & 0xffU) * keep) + _add[0]);
    }
}

}  // namespace Engine
