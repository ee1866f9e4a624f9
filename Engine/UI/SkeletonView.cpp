/*
 * Shows an animated skeleton scaled into an interface rect. The names asked for are kept apart
 * from the animator, so a skin or animation may be chosen before a skeleton exists; Restart
 * applies them when one arrives. Changes of skeleton, skin, animation or mirroring end in Measure,
 * which stores the box that SkeletonToScreen fits to the rect. Update advances the animator, and
 * Draw draws its current pose through that fit, or nothing while the box is empty.
 */
#include "Engine/UI/SkeletonView.h"

#include <algorithm>
#include <cmath>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Object.h"

namespace Engine {

namespace {

// Poses sampled over an animation to find the box it moves in.
constexpr int FitSamples = 16;

void Include(SkeletonView::Bounds& b, Vec2 p, float grow) {
    Vec2 low{p.x - grow, p.y - grow}, high{p.x + grow, p.y + grow};
    if (b.empty) {
        b.min = low;
        b.max = high;
        b.empty = false;
        return;
    }
    b.min = {std::min(b.min.x, low.x), std::min(b.min.y, low.y)};
    b.max = {std::max(b.max.x, high.x), std::max(b.max.y, high.y)};
}

void Include(SkeletonView::Bounds& b, const SkeletonDrawList& list) {
    for (const SkeletonPrimitive& p : list.primitives) {
        switch (p.kind) {
        case PrimitiveKind::Stroke:
        case PrimitiveKind::Polygon: {
            // A stroke reaches half its width beyond its points, while a polygon ends at them. The
            // index check below skips points outside the list.
            const float grow = p.kind == PrimitiveKind::Stroke ? p.width / 2 : 0.0f;
            for (int i = 0; i < p.pointCount; ++i) {
                const auto at = static_cast<size_t>(p.firstPoint + i);
                if (at < list.points.size()) Include(b, list.points[at], grow);
            }
            break;
        }
        case PrimitiveKind::Disc: Include(b, p.centre, p.radius); break;
        // The line straddles the radius: radius 10 and width 4 reach 12 from the centre.
        case PrimitiveKind::Ring: Include(b, p.centre, p.radius + p.width / 2); break;
        }
    }
}

}  // namespace

SkeletonView::SkeletonView() { raycastTarget = false; }

SkeletonView::~SkeletonView() = default;

bool SkeletonView::SetSkeleton(const std::string& name) {
    if (name.empty()) {
        SetData(nullptr);
        return false;
    }
    if (!Host::HasCurrent()) {
        Log::Error("SkeletonView: no host to load Skeletons/" + name + " from");
        SetData(nullptr, name);
        return false;
    }
    auto data = LoadSkeleton(Host::Current().GetResources(), name);
    // The name is kept even when loading fails, so SkeletonName still tells what was asked for.
    SetData(data, name);
    return data != nullptr;
}

void SkeletonView::SetData(std::shared_ptr<const SkeletonData> data, const std::string& name) {
    _skeletonName = name;
    _animator = data ? std::make_unique<SkeletonAnimator>(std::move(data)) : nullptr;
    Restart();
}

// Brings a new animator to the wanted mirroring, skin and animation, then measures. A name the
// skeleton lacks is logged but stays stored, so a later skeleton that has it will still use it.
// The checks come first so that the animator is only handed names it knows.
void SkeletonView::Restart() {
    _bounds = {};
    if (!_animator) return;
    _animator->SetScaleX(mirror ? -1.0f : 1.0f);
    const SkeletonData& data = *_animator->Data();
    if (!_skinName.empty()) {
        if (data.FindSkin(_skinName) >= 0) _animator->SetSkin(_skinName);
        else Log::Error("SkeletonView: " + data.Source() + " has no skin \"" + _skinName + "\"");
    }
    if (!_animationName.empty()) {
        if (data.FindAnimation(_animationName)) _animator->Play(_animationName, _loop);
        else Log::Error("SkeletonView: " + data.Source() + " has no animation \"" + _animationName + "\"");
    }
    Measure();
}

bool SkeletonView::SetAnimation(const std::string& name, bool loop) {
    if (!_animator) {
        // Kept for the skeleton still to come.
        _animationName = name;
        _loop = loop;
        return true;
    }
    // Checked before anything is stored, so a refused name leaves the playing animation, its loop
    // flag and the fit untouched.
    if (!_animator->Data()->FindAnimation(name)) {
        Log::Error("SkeletonView: " + _animator->Data()->Source() + " has no animation \"" + name + "\"");
        return false;
    }
    _animationName = name;
    _loop = loop;
    _animator->Play(name, loop);
    Measure();
    return true;
}

bool SkeletonView::SetSkin(const std::string& name) {
    if (!_animator) {
        _skinName = name;
        return true;
    }
    if (_animator->Data()->FindSkin(name) < 0) {
        Log::Error("SkeletonView: " + _animator->Data()->Source() + " has no skin \"" + name + "\"");
        return false;
    }
    _skinName = name;
    _animator->SetSkin(name);
    Measure();
    return true;
}

std::string SkeletonView::SkinName() const {
    if (_animator) return _animator->SkinName();
    return _skinName.empty() ? std::string("default") : _skinName;
}

void SkeletonView::Measure() {
    _bounds = {};
    if (!_animator) return;
    // A separate animator, so measuring neither moves the shown one nor fires its callbacks.
    SkeletonAnimator probe(_animator->Data());
    probe.SetScaleX(_animator->Scale().x);
    // The box must be taken in the skin and mirroring on show, because either can change what is
    // drawn and where.
    if (_animator->SkinName() != probe.SkinName()) probe.SetSkin(_animator->SkinName());
    SkeletonDrawList list;
    const SkeletonAnimation* animation =
        _animationName.empty() ? nullptr : _animator->Data()->FindAnimation(_animationName);
    if (animation && animation->duration > 0.0f) {
        probe.Play(_animationName, true);
        // The loop takes 17 poses, counting both ends: a 1.6 s animation is sampled at 0, 0.1 and
        // so on up to 1.6 s of play. A missing or zero-length animation is measured from one pose
        // instead.
        const float step = animation->duration / FitSamples;
        for (int i = 0; i <= FitSamples; ++i) {
            probe.BuildDrawList(list);
            Include(_bounds, list);
            probe.Advance(step);
        }
    } else {
        probe.BuildDrawList(list);
        Include(_bounds, list);
    }
}

// Takes the smaller of the two axis scales, so the whole box fits, and lines up the centres. For a
// 200 x 100 rect with a central pivot, padding 10 and bounds 60 x 160 centred on (0, 80), the free
// area is 180 x 80 and the scale min(3, 0.5) = 0.5. The top point (0, 160) then lands at y = -40,
// ten pixels inside the rect. A box flat on one axis is scaled by the other.
Affine2D SkeletonView::SkeletonToScreen(const UiFrame& frame) const {
    const Rect r = frame.LocalRect();
    const Vec2 size = _bounds.Size();
    const float w = std::max(0.0f, r.w - 2 * padding), h = std::max(0.0f, r.h - 2 * padding);
    float scale = 0.0f;
    if (size.x > 0 && size.y > 0) scale = std::min(w / size.x, h / size.y);
    else if (size.y > 0) scale = h / size.y;
    else if (size.x > 0) scale = w / size.x;
    const Vec2 centre = _bounds.Center();
    // y up in the skeleton, y down in the frame.
    const Affine2D fit{scale, 0, 0, -scale, r.x + r.w / 2 - scale * centre.x, r.y + r.h / 2 + scale * centre.y};
    return frame.matrix * fit;
}

void SkeletonView::Update(double deltaTime) {
    if (!_animator) return;
    // The public mirror flag can change at any time, so it is compared with the animator here.
    // Mirroring moves the box's centre unless it lies on x = 0, hence the new measurement.
    if ((_animator->Scale().x < 0) != mirror) {
        _animator->SetScaleX(mirror ? -1.0f : 1.0f);
        Measure();
    }
    const double delta = Host::HasCurrent() ? Host::Current().GetLoop().UnscaledDeltaTime() : deltaTime;
    _animator->Advance(static_cast<float>(delta) * timeScale);
}

void SkeletonView::Draw(ICanvas& canvas, const UiFrame& frame, float alpha) {
    if (!_animator || _bounds.empty) return;
    // A camera that only turns y up into y down; the fit then places the skeleton.
    const Camera2D camera{{ICanvas::ReferenceWidth / 2, -ICanvas::ReferenceHeight / 2}, 1.0f};
    // SkeletonToScreen already gives y-down pixels, so this flip cancels the camera's own: y = 200
    // becomes -200 here and 200 again on screen.
    const Affine2D flip{1, 0, 0, -1, 0, 0};
    SkeletonDrawOptions options;
    options.alpha = alpha;
    options.transform = flip * SkeletonToScreen(frame);
    _renderer.Draw(canvas, camera, *_animator, options);
}

}  // namespace Engine
