#pragma once
// A video back end: a canvas plus the frame around it. SdlVideo draws through an SDL_Renderer,
// either into a window (CreateWindowVideo) or, headless, into an off-screen surface
// (CreateHeadlessVideo) that opens no window. The rest of the game never knows which.

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Input.h"
#include "Engine/Resources.h"
#include "Engine/Video/Canvas.h"

namespace Engine {

class IVideo : public ICanvas {
public:
    // Starts a frame's drawing (clears to black).
    virtual void BeginFrame() = 0;
    // Shows the frame (a window) or finishes it (headless).
    virtual void Present() = 0;
    // Hands the platform's pending events to `input` (closing the window asks to quit).
    virtual void PollEvents(Input& input) = 0;
    // Writes what has been drawn so far as a PNG; answers false (logged) when it cannot. A window
    // may lose its picture once presented, so there call it before Present or use RequestScreenshot.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    // Writes the next presented frame as a PNG, just before it is shown.
    virtual void RequestScreenshot(const std::filesystem::path& file) = 0;
    // The colour of a pixel of the output, in output pixels; none outside it.
    virtual std::optional<Color> ReadPixel(int x, int y) = 0;
    virtual bool IsHeadless() const = 0;
    // What the frame begun last has sent to the platform's renderer so far.
    struct DrawStats {
        int geometryCalls = 0;  // batches of triangles
        int triangles = 0;
        int rectCalls = 0;      // batches of axis-aligned rects
        int rects = 0;
    };
    virtual DrawStats FrameStats() const { return {}; }
    // How many decoded pictures the back end holds now (sizes of one SVG count apart).
    virtual std::size_t KeptImages() const { return 0; }
    // Output size in pixels.
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
};

struct VideoOptions {
    std::string title = "Tolvar";
    int width = 1280;   // window or surface size in pixels
    int height = 720;
    bool vsync = true;  // window only
    // Headless only: shapes, text and icons written straight into the surface's pixels, as SDL's
    // rects and copies would lay them; false sends everything through SDL (to compare the two).
    bool directPixels = true;
};

// A window over SDL2; none (with `error` set) when SDL video or the window cannot start.
std::unique_ptr<IVideo> CreateWindowVideo(Resources resources, const VideoOptions& options, std::string* error);
// An off-screen surface of options.width x options.height; none (logged) when it cannot be made.
std::unique_ptr<IVideo> CreateHeadlessVideo(Resources resources, const VideoOptions& options);

// The folder of the DejaVu fonts: TOLVAR_FONTS_DIR from the environment, else the build's.
std::filesystem::path FontsDirectory();

}  // namespace Engine
