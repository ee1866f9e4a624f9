/*
 * Opens an SDL window with a renderer, shows frames in it and turns SDL's events into Input calls.
 * CreateWindowVideo hands out a video only once Open has succeeded; drawing itself is left to
 * SdlVideo. Each frame ends in Present, which needs the gathered shapes flushed before SDL swaps
 * the picture. Mouse and touch meet in one stream of pointer events, told apart by pointer number:
 * 0 for the mouse, 1 and up for fingers.
 */
#include <map>

#include "Engine/Log.h"
#include "Engine/Video/SdlVideo.h"

namespace Engine {

namespace {

class WindowVideo final : public SdlVideo {
public:
    WindowVideo(Resources resources, int width, int height) : SdlVideo(std::move(resources), width, height) {}
    // Undoes Open in reverse: the renderer belongs to the window, and the window needs the video
    // subsystem. The checks let an Open that stopped halfway be undone too.
    ~WindowVideo() override {
        ReleaseRenderer();
        if (_window) SDL_DestroyWindow(_window);
        if (_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const VideoOptions& options, std::string* error) {
        // Touches arrive as finger events only, not doubled as mouse clicks.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Linear filtering; SDL reads this hint when a texture is created, so it is set before
        // there is a renderer.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error, "SDL video");
        _started = true;
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) return Fail(error, "window");
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        SDL_Renderer* renderer = SDL_CreateRenderer(_window, -1, flags);
        // The fallback does not ask for vsync, so frames may then be shown unpaced.
        if (!renderer) renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!Attach(renderer)) return Fail(error, "renderer");
        // The options give the window's size, which on a high-DPI screen is not the output's: 1280
        // x 720 at double density is 2560 x 1440 pixels.
        UpdateSize();
        return true;
    }

    void Present() override {
        TakeRequestedScreenshot();
        // Renderer() flushes first; going to _renderer directly would leave the last gathered
        // shapes out of the frame.
        SDL_RenderPresent(Renderer());
    }

    void PollEvents(Input& input) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                input.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                input.PushKey({e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0});
                break;
            case SDL_TEXTINPUT:
                input.PushText(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events SDL makes up from touches are dropped, since the finger events
                // already report them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // With the reference size set on the renderer, SDL reports mouse positions in it.
                input.PushPointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
                                   0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.PushPointer(
                    {PointerEvent::Type::Move, 0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                Finger(input, e.tfinger);
                break;
            default:
                break;
            }
        }
    }

    bool IsHeadless() const override { return false; }

private:
    // Gives SDL's arbitrary finger ids small pointer numbers. A move or lift of a finger whose
    // press was not seen is ignored.
    void Finger(Input& input, const SDL_TouchFingerEvent& f) {
        auto it = _fingers.find(f.fingerId);
        if (it == _fingers.end()) {
            if (f.type != SDL_FINGERDOWN) return;
            it = _fingers.emplace(f.fingerId, NextFingerId()).first;
        }
        // Finger positions come normalised over the reference area.
        PointerEvent event{f.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                           : f.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                    : PointerEvent::Type::Move,
                           it->second,
                           {f.x * ReferenceWidth, f.y * ReferenceHeight}};
        // The event already holds its copy of the number, so the entry can go; the next finger
        // down may take that number again.
        if (f.type == SDL_FINGERUP) _fingers.erase(it);
        input.PushPointer(event);
    }

    // The lowest number not in use, from 1: with fingers on 1 and 3 the next gets 2.
    int NextFingerId() {
        for (int id = 1;; ++id) {
            bool used = false;
            for (auto& [finger, pointer] : _fingers) used = used || pointer == id;
            if (!used) return id;
        }
    }

    void UpdateSize() { SDL_GetRendererOutputSize(Renderer(), &_width, &_height); }

    // Returns false so that Open can fail in one statement; SDL_GetError is read before another
    // SDL call can replace its text.
    bool Fail(std::string* error, const char* what) {
        if (error) *error = std::string("cannot open the ") + what + ": " + SDL_GetError();
        return false;
    }

    SDL_Window* _window = nullptr;
    bool _started = false;
    std::map<SDL_FingerID, int> _fingers;
};

}  // namespace

std::unique_ptr<IVideo> CreateWindowVideo(Resources resources, const VideoOptions& options, std::string* error) {
    auto video = std::make_unique<WindowVideo>(std::move(resources), options.width, options.height);
    if (!video->Open(options, error)) return nullptr;
    return video;
}

}  // namespace Engine
