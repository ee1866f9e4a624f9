#pragma once
// Drawable records of the aiming visuals: a straight line between two points and a particle
// emitter that can be told to stop. They hold what a renderer needs and draw nothing themselves.

#include "Engine/Component.h"
#include "Engine/Transform.h"

namespace Tolvar {

// A line between two points in its object's parent space, drawn at `Depth` when visible.
class TwoPointLine : public Engine::Component {
public:
    Engine::Vec2 Start;
    Engine::Vec2 End;
    float Width = 0.08f;
    float Depth = 0.0f;
    bool Visible = true;

    void SetPoints(Engine::Vec2 start, Engine::Vec2 end) {
        Start = start;
        End = end;
    }
};

// A particle emitter's switch. Stopping lets live particles fade; only new ones stop coming.
class ParticleEmission : public Engine::Component {
public:
    bool IsEmitting() const { return _emitting; }
    void Play() { _emitting = true; }
    // Stops this emitter and, when asked, every emitter below its object.
    void Stop(bool withChildren = true);
    int StopCount() const { return _stopCount; }

private:
    bool _emitting = true;
    int _stopCount = 0;
};

}  // namespace Tolvar
