/*
 * Checks BlendPicture and BlendPictureScaled against SDL's software renderer, pixel for pixel.
 * Each case fills one surface with noise and copies it to a second; the engine's function blends a
 * test picture into the first while SDL draws the same picture into the second. Both sides must
 * get the same places, tints and order of draws, because overlapping blends build on one another.
 * SDL's renderer is flushed before the two surfaces are compared, and a single differing pixel
 * fails the case.
 */
#include "Engine/Video/PixelCopy.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// Holds null when SDL cannot create the surface, so callers check before use. The deleter is a
// plain function pointer and has to be handed over with each surface.
Surface MakeSurface(int w, int h, std::uint32_t format) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), SDL_FreeSurface);
}

// The pitch counts bytes and may include padding, so the row offset is added to a byte pointer
// before the cast to 32-bit pixels.
std::uint32_t* Row(const Surface& s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

// The tint serves both sides: as SDL's colour and alpha mod on the texture, and as the last
// argument of the engine's blend.
struct Case {
    const char* what;
    std::uint32_t format;
    Color tint;
};

// An output of noise, and a copy of it for SDL to draw into.
void FillNoise(const Surface& s, std::mt19937& random) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) Row(s, y)[x] = static_cast<std::uint32_t>(random());
}
void CopyPixels(const Surface& from, const Surface& to) {
    // Copies row by row because the two pitches need not be equal. The target must be at least as
    // large as the source.
    for (int y = 0; y < from->h; ++y) std::memcpy(Row(to, y), Row(from, y), static_cast<size_t>(from->w) * 4);
}

// How many pixels differ, and where the first one is.
int Differing(const Surface& output, const Surface& expected, std::string& first, bool withValues) {
    int differing = 0;
    for (int y = 0; y < output->h; ++y)
        for (int x = 0; x < output->w; ++x)
            if (Row(output, y)[x] != Row(expected, y)[x] && differing++ == 0) {
                first = std::to_string(x) + "," + std::to_string(y);
                if (withValues)
                    first += ": " + std::to_string(Row(output, y)[x]) + " for " + std::to_string(Row(expected, y)[x]);
            }
    return differing;
}

// Every alpha along x against every colour value along y, in the picture's own channel order.
Surface Picture(std::uint32_t format) {
    Surface picture = MakeSurface(256, 256, format);
    if (!picture) return picture;
    // Alpha is x and red is y, so each pair of the two occurs once. Green and blue wrap at 256: at
    // x 100, y 50 green is (300 + 250) & 255 = 38 and blue is (700 + 550) & 255 = 226. SDL_MapRGBA
    // packs the same colours into either channel order.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            Row(picture, y)[x] =
                SDL_MapRGBA(picture->format, static_cast<Uint8>(y), static_cast<Uint8>((x * 3 + y * 5) & 255),
                            static_cast<Uint8>((x * 7 + y * 11) & 255), static_cast<Uint8>(x));
    return picture;
}

TEST(PixelCopyTest, PicturesBlendExactlyAsSdlsSoftwareRendererCopiesThem) {
    const Case cases[] = {
        {"text's order, no mod", SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}},
        {"text's order, coloured", SDL_PIXELFORMAT_ARGB8888, {244, 241, 234, 255}},
        {"text's order, coloured and faded", SDL_PIXELFORMAT_ARGB8888, {242, 193, 78, 140}},
        {"text's order, faded only", SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 102}},
        {"text's order, black", SDL_PIXELFORMAT_ARGB8888, {0, 0, 0, 255}},
        {"an SVG's order, no mod", SDL_PIXELFORMAT_ABGR8888, {255, 255, 255, 255}},
        {"an SVG's order, faded", SDL_PIXELFORMAT_ABGR8888, {255, 255, 255, 102}},
        {"an SVG's order, tinted", SDL_PIXELFORMAT_ABGR8888, {120, 200, 255, 255}},
        {"an SVG's order, clear", SDL_PIXELFORMAT_ABGR8888, {255, 255, 255, 0}},
    };
    // Corners inside, and past each edge of the output.
    const SDL_Point places[] = {{10, 12}, {300, 20}, {-57, 330}, {520, 410}, {200, -100}};
    // A fixed seed gives the same noise on each run, so a failure can be repeated. The generator
    // runs on from case to case, which gives each its own background.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        Surface output = MakeSurface(700, 600, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(output.get(), nullptr);
        FillNoise(output, random);
        Surface expected = MakeSurface(700, 600, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(expected.get(), nullptr);
        CopyPixels(output, expected);

        Surface picture = Picture(c.format);
        ASSERT_NE(picture.get(), nullptr);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected.get());
        ASSERT_NE(renderer, nullptr);
        // SDL turns blending on for surfaces with an alpha channel, and the texture takes that
        // mode over, so no blend mode is set here.
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture.get());
        ASSERT_NE(texture, nullptr);
        std::uint32_t textureFormat = 0;
        SDL_QueryTexture(texture, &textureFormat, nullptr, nullptr, nullptr);
        ASSERT_EQ(textureFormat, c.format) << c.what << ": the texture keeps the picture's own pixels";
        SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(texture, c.tint.a);
        // The rows are described by a stride in pixels, hence the pitch in bytes divided by 4.
        const PixelRows target{Row(output, 0), output->pitch / 4, 700, 600};
        const PictureRows rows{
            Row(picture, 0), picture->pitch / 4, 256, 256,
            c.format == SDL_PIXELFORMAT_ABGR8888 ? PictureRows::Order::Abgr : PictureRows::Order::Argb};
        // The place at (200, -100) overlaps the first two, so blending over already blended pixels
        // is compared as well. Places outside the output go to BlendPicture unchanged, which
        // leaves the clipping to it.
        for (const SDL_Point& at : places) {
            const SDL_Rect dest{at.x, at.y, 256, 256};
            SDL_RenderCopy(renderer, texture, nullptr, &dest);
            BlendPicture(target, rows, at.x, at.y, c.tint);
        }
        // SDL may hold draw calls back in a queue. Without the flush the surface could still lack
        // some of them when it is compared.
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);

        std::string first;
        EXPECT_EQ(Differing(output, expected, first, true), 0) << c.what << "; first at " << first;
    }
}

TEST(PixelCopyTest, StretchedPicturesPickAndBlendThePixelsSdlsSoftwareRendererDoes) {
    const Case cases[] = {
        {"an SVG's order, no mod", SDL_PIXELFORMAT_ABGR8888, {255, 255, 255, 255}},
        {"an SVG's order, faded", SDL_PIXELFORMAT_ABGR8888, {255, 255, 255, 102}},
        {"text's order, coloured", SDL_PIXELFORMAT_ARGB8888, {244, 241, 234, 255}},
        {"text's order, no mod", SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}},
    };
    // Smaller, larger and one pixel off the picture's size; whole pictures and parts of them.
    const SDL_Rect parts[] = {{0, 0, 256, 256}, {0, 0, 103, 256}, {37, 11, 150, 200}};
    const SDL_Point sizes[] = {{255, 256}, {256, 255}, {97, 61}, {300, 410}, {1, 1}, {41, 256}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        Surface output = MakeSurface(700, 600, SDL_PIXELFORMAT_ARGB8888);
        Surface expected = MakeSurface(700, 600, SDL_PIXELFORMAT_ARGB8888);
        Surface picture = Picture(c.format);
        ASSERT_TRUE(output && expected && picture);
        FillNoise(output, random);
        CopyPixels(output, expected);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected.get());
        ASSERT_NE(renderer, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture.get());
        ASSERT_NE(texture, nullptr);
        SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(texture, c.tint.a);
        const PixelRows target{Row(output, 0), output->pitch / 4, 700, 600};
        const PictureRows rows{
            Row(picture, 0), picture->pitch / 4, 256, 256,
            c.format == SDL_PIXELFORMAT_ABGR8888 ? PictureRows::Order::Abgr : PictureRows::Order::Argb};
        int place = 0;
        for (const SDL_Rect& part : parts)
            for (const SDL_Point& size : sizes) {
                // Spreads the draws out and keeps each inside the output. For the last one, place
                // 17 with size 41 by 256, x is 629 % 659 = 629 and y is 901 % 344 = 213, so it
                // ends at (670, 469).
                const SDL_Rect dest{(place * 37) % (700 - size.x), (place * 53) % (600 - size.y), size.x, size.y};
                ++place;
                SDL_RenderCopy(renderer, texture, &part, &dest);
                BlendPictureScaled(target, rows, part.x, part.y, part.w, part.h, dest.x, dest.y, dest.w, dest.h,
                                   c.tint);
            }
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        std::string first;
        EXPECT_EQ(Differing(output, expected, first, false), 0) << c.what << "; first at " << first;
    }
}

}  // namespace
}  // namespace Engine
