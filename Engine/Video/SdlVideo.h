#pragma once
// Drawing through an SDL_Renderer, shared by the window and the headless back ends. Lines,
// discs and polygons are triangle geometry; text is SDL2_ttf with the DejaVu fonts; images are
// SDL2_image (SVG rasterised at the size drawn).

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Video/Video.h"

namespace Engine {

class SdlVideo : public IVideo {
public:
    ~SdlVideo() override;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    void Clear(Color color) override;
    void FillRect(const Rect& rect, Color color, float radius) override;
    void StrokeRect(const Rect& rect, Color color, float width, float radius) override;
    void Line(Vec2 from, Vec2 to, Color color, float width) override;
    void Polyline(std::span<const Vec2> points, Color color, float width, bool closed) override;
    void FillCircle(Vec2 center, float radius, Color color) override;
    void StrokeCircle(Vec2 center, float radius, Color color, float width) override;
    void FillPolygon(std::span<const Vec2> points, Color color) override;
    Vec2 Text(std::string_view text, Vec2 anchor, const TextStyle& style) override;
    Vec2 MeasureText(std::string_view text, float size, FontStyle font) override;
    bool Image(const std::string& path, const Rect& dest, Color tint) override;
    std::optional<Vec2> ImageSize(const std::string& path) override;
    bool ImageRotated(const std::string& path, const Rect& dest, float degrees, Color tint) override;
    bool ImagePart(const std::string& path, const Rect& source, const Rect& dest, Color tint) override;
    void SetClip(const std::optional<Rect>& clip) override;

    void BeginFrame() override;
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void RequestScreenshot(const std::filesystem::path& file) override { _requestedShot = file; }
    std::optional<Color> ReadPixel(int x, int y) override;
    int PixelWidth() const override { return _width; }
    int PixelHeight() const override { return _height; }

protected:
    SdlVideo(Resources resources, int width, int height);
    // Takes the renderer and sets the 1920 x 1080 reference scaling on it.
    bool Attach(SDL_Renderer* renderer);
    SDL_Renderer* Renderer() const { return _renderer; }
    // Reference pixels to output pixels.
    float Scale() const;
    void ReleaseRenderer();
    // Writes a requested screenshot; the back ends call it in Present before showing the frame.
    void TakeRequestedScreenshot();

    int _width;
    int _height;

private:
    struct TextKey {
        int style;
        int pixels;
        std::string text;
        auto operator<=>(const TextKey&) const = default;
    };
    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::list<TextKey>::iterator age;
    };
    struct CachedImage {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };

    TTF_Font* Font(FontStyle style, int pixels);
    const CachedText* RenderText(std::string_view text, FontStyle style, int pixels);
    const CachedImage* LoadImage(const std::string& path, int w, int h);
    void Triangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>* indices = nullptr);
    void Disc(Vec2 center, float radius, Color color);
    void Segment(Vec2 a, Vec2 b, Color color, float width);
    int Segments(float radius) const;

    Resources _resources;
    SDL_Renderer* _renderer = nullptr;
    bool _ttfStarted = false;
    std::map<std::pair<int, int>, TTF_Font*> _fonts;
    std::map<TextKey, CachedText> _texts;
    std::list<TextKey> _textAges;
    std::map<std::tuple<std::string, int, int>, CachedImage> _images;
    std::map<std::string, bool> _reportedMissing;
    std::vector<SDL_Vertex> _vertices;
    std::filesystem::path _requestedShot;
};

}  // namespace Engine
