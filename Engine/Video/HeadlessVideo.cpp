/*
 * Builds a video back end whose output is a memory surface: the factory opens surface and
 * renderer, returning null if either fails, and drawing is left to SdlVideo.
 */
#include "Engine/Log.h"
#include "Engine/Video/SdlVideo.h"

namespace Engine {

namespace {

// Draws with SDL's software renderer into a surface; opens no window and needs no display.
class HeadlessVideo final : public SdlVideo {
public:
    HeadlessVideo(Resources resources, int width, int height, bool directPixels)
        : SdlVideo(std::move(resources), width, height, directPixels) {}
    ~HeadlessVideo() override {
        // Must come before the surface is freed, as the renderer draws into it; the base
        // destructor's own call runs later and finds nothing left.
        ReleaseRenderer();
        if (_surface) SDL_FreeSurface(_surface);
    }

    bool Open() {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!_surface) return false;
        SetOutputSurface(_surface);
        return Attach(SDL_CreateSoftwareRenderer(_surface));
    }

    void Present() override {
        // Needed even when no screenshot is requested: it also flushes batched shapes, closes an
        // open kept picture and does any clear still due.
        TakeRequestedScreenshot();
        SDL_RenderPresent(Renderer());
    }
    void PollEvents(Input&) override {}
    bool IsHeadless() const override { return true; }

private:
    SDL_Surface* _surface = nullptr;
};

}  // namespace

std::unique_ptr<IVideo> CreateHeadlessVideo(Resources resources, const VideoOptions& options) {
    auto video = std::make_unique<HeadlessVideo>(std::move(resources), std::max(1, options.width),
                                                 std::max(1, options.height), options.directPixels);
    if (!video->Open()) {
        Log::Error(std::string("video: cannot make the off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    return video;
}

}  // namespace Engine
