#pragma once
// Drawing through an SDL_Renderer, shared by the window and the headless back ends. Lines,
// discs and polygons are triangles, gathered until something else is drawn so that a crowd of
// skeletons reaches SDL in one geometry call (on SDL's software renderer: as rows of pixels, one
// call of rects per colour); opaque colours are drawn without blending; rounded rects are rows. Text is SDL2_ttf with the DejaVu fonts; images are
// SDL2_image (SVG rasterised at the size drawn). Kept pictures are target textures.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <optional>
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
    void FillRectAround(const Rect& rect, Color color, float radius, const Rect& cover, float coverRadius) override;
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
    bool BeginKept(std::uint64_t key) override;
    void EndKept() override;

    void BeginFrame() override;
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void RequestScreenshot(const std::filesystem::path& file) override { _requestedShot = file; }
    std::optional<Color> ReadPixel(int x, int y) override;
    int PixelWidth() const override { return _width; }
    int PixelHeight() const override { return _height; }
    DrawStats FrameStats() const override { return _stats; }
    std::size_t KeptImages() const override;

    // An SVG is rasterised at each size it is drawn at. A looping scale tween (a button that
    // keeps jumping) comes back to the same few dozen sizes, which stay kept; a one-off tween
    // leaves no more than this many sizes of one image behind.
    static constexpr int KeptSizesPerImage = 32;
    // And no more pixels than this over the kept sizes of one image (with the one being
    // made), so that a large picture under a scale tween does not hold dozens of full screens.
    static constexpr long long KeptPixelsPerImage = 4LL * 1920 * 1080;

protected:
    SdlVideo(Resources resources, int width, int height, bool directPixels = true);
    // Takes the renderer and sets the 1920 x 1080 reference scaling on it.
    bool Attach(SDL_Renderer* renderer);
    // The renderer with every gathered shape sent to it.
    SDL_Renderer* Renderer() {
        Flush();
        return _renderer;
    }
    // Reference pixels to output pixels.
    float Scale() const;
    void ReleaseRenderer();
    // Writes a requested screenshot; the back ends call it in Present before showing the frame.
    void TakeRequestedScreenshot();
    // The surface the renderer draws the output into, when the back end owns it (headless):
    // shapes, text and icons are then written into its pixels without SDL's per-rect and per-blit
    // work, and a kept picture shown again is copied back only where drawn over.
    void SetOutputSurface(SDL_Surface* surface);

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
        SDL_Surface* pixels;  // the texture's own pixels, kept while they may go into the output straight
    };
    struct CachedImage {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUse = 0;
        SDL_Surface* pixels = nullptr;  // as for a text
    };
    // Where an image path was found (none: missing), and its own size once read, so that
    // frames neither search again nor decode it again to learn its size.
    struct ImageFile {
        std::optional<std::filesystem::path> file;
        std::optional<Vec2> size;
    };
    ImageFile& FileOf(const std::string& path);
    void ForgetOldSizes(const std::string& path, long long incomingPixels);

    struct KeptPicture {
        std::uint64_t key = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t used = 0;  // when last shown, to replace the oldest
        std::vector<std::uint32_t> pixels;  // once shown again, to be copied into the output by rows
    };

    TTF_Font* Font(FontStyle style, int pixels);
    const CachedText* RenderText(std::string_view text, FontStyle style, int pixels);
    const CachedImage* LoadImage(const std::string& path, int w, int h);

    struct Span {
        int y, x0, x1;  // output pixels [x0, x1) of row y
    };
    // The output's pixels (ARGB8888), while shapes may go into them straight.
    struct PixelTarget {
        std::uint32_t* pixels;
        int pitch;  // pixels from one row to the next
        int w, h;
    };
    // The output's pixels, with everything SDL holds drawn first; none while drawing into a
    // kept picture, under a clip, letterboxed, or when the back end keeps them.
    std::optional<PixelTarget> Direct();
    // Output pixel rects of one colour into `target`, laid as SDL lays them (see the source).
    static void WriteRects(const PixelTarget& target, const SDL_Rect* rects, std::size_t count, Color color);
    // The frame's black, sent only when something other than a whole kept picture is drawn first.
    void ClearIfDue();
    // Showing the kept picture shown last again copies back only the blocks of each output row
    // drawn over since: direct writes mark them; anything SDL draws into the output, or a picture
    // drawn afresh, makes the next showing copy it whole.
    void MarkDrawn(int y, int x0, int x1);
    void MarkDrawn(const SDL_Rect& rect);
    void SdlDrawsOutput() {
        if (!_drawingKept) _restoreFrom = nullptr;
    }
    void ShowKeptDirect(const KeptPicture& picture, const PixelTarget& target);
    // `surface` kept beside the texture made from it when its pixels can later be laid straight
    // into the output (headless, the texture holding them as they are); freed and none otherwise.
    SDL_Surface* KeepPixels(SDL_Surface* surface, SDL_Texture* texture) const;
    // A texture copy of `pixels` (or their part `source`) over `dest` (reference pixels) laid into
    // the output as SDL would lay it; false when SDL must draw it (a stretched copy reaching past
    // the output, a clip, a kept picture being drawn, a scaled output...).
    bool BlendDirect(const SDL_Surface* pixels, const SDL_Rect* source, const SDL_FRect& dest, Color tint);
    struct Shape {
        int firstVertex, vertexCount;
        int firstIndex, indexCount;
        bool convex;
    };

    // Sends the gathered triangles: one geometry call, or on SDL's software renderer (which runs
    // each triangle of a geometry call on its own and tests every pixel of its bounding box) the
    // rows of pixels they cover, one call of rects per colour.
    void Flush();
    void FillSpans();
    // The rows of a convex polygon (output pixels), clipped to [0, maxX) x [0, maxY).
    void AddPolygonSpans(const Vec2* points, int count, int maxX, int maxY);
    // Records the shape just gathered: convex ones by the ring of vertices from `ringFrom`.
    void EndShape(int firstVertex, int firstIndex, bool convex, int ringFrom);
    void SetBlending(bool blend);
    // Readies the gathered batch for a shape of `color`: a change between opaque and
    // translucent sends what is gathered first. False for a colour that draws nothing.
    bool StartShape(Color color);
    int AddVertex(Vec2 p, Color color);
    void AddTriangle(int a, int b, int c);
    void AddDisc(Vec2 center, float radius, Color color);
    void AddSegment(Vec2 a, Vec2 b, Color color, float width);
    // Opaque strokes' round ends: a half disc beyond `end` towards `outward`, and the wedge a
    // joint leaves open between two segments.
    void AddCap(Vec2 end, Vec2 outward, float width, Color color);
    void AddJoin(Vec2 before, Vec2 at, Vec2 after, float width, Color color);
    void AddFan(Vec2 center, Vec2 from, float sweep, Color color);
    int CapSegments(float radius) const;
    // A stroke this thin (in output pixels) shows no caps or joins worth drawing.
    bool Thin(float width) const;
    int Segments(float radius) const;
    // Output pixel rows, sent as rects in reference pixels that SDL turns back into exactly these.
    void AddRow(int x0, int x1, int y);
    // The pixels [x0, x1) of output row y inside a rect rounded by `radius` (none when outside).
    static bool RoundedRow(const Rect& rect, float radius, float scale, int y, int& x0, int& x1);
    void RoundedRect(const Rect& rect, Color color, float radius, const Rect* cover, float coverRadius);
    void FlushRows(Color color);

    void DestroyKept();
    // Ends drawing into a kept picture (back to the output) without showing it.
    void LeaveKept();

    Resources _resources;
    SDL_Renderer* _renderer = nullptr;
    bool _ttfStarted = false;
    std::map<std::pair<int, int>, TTF_Font*> _fonts;
    std::map<TextKey, CachedText> _texts;
    std::list<TextKey> _textAges;
    std::map<std::tuple<std::string, int, int>, CachedImage> _images;
    std::uint64_t _imageUses = 0;
    std::map<std::string, bool> _reportedMissing;
    std::map<std::string, ImageFile> _imageFiles;
    // Sizes of measured texts in output pixels, by style, pixel size and text.
    std::map<TextKey, std::pair<int, int>> _measured;
    TextKey _lookup;  // reused, so that a lookup allocates nothing
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    bool _software = false;
    std::vector<Span> _spans;
    std::vector<Span> _sorted;
    std::vector<Shape> _shapes;
    std::vector<Vec2> _corners;
    std::vector<float> _left, _right;
    std::vector<int> _rowStarts;
    bool _batchBlended = false;
    bool _blending = true;
    std::vector<SDL_Rect> _pixelRows;  // output pixels, waiting for FlushRows
    std::vector<SDL_FRect> _rows;
    std::vector<Vec2> _outline;
    std::vector<int> _ring;
    std::vector<int> _triangles;
    std::optional<Rect> _clip;
    KeptPicture _kept[2];
    KeptPicture* _drawingKept = nullptr;  // the picture being drawn into, if any
    KeptPicture* _showKept = nullptr;     // the picture EndKept shows, if any
    bool _inKept = false;
    std::uint64_t _keptClock = 0;
    DrawStats _stats;
    std::filesystem::path _requestedShot;
    bool _directPixels = true;
    SDL_Surface* _outputSurface = nullptr;
    const KeptPicture* _restoreFrom = nullptr;  // the picture the output holds, under what is marked
    std::vector<std::uint64_t> _drawnBlocks;    // per output row, bit b: pixels from b << _blockShift
    int _blockShift = 6;
    bool _clearDue = false;  // the frame's black is not sent yet
};

}  // namespace Engine
