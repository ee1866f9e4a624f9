#pragma once
// A straight guide from the component's own position to an end mark, drawn with a free gap
// of `Offset` at each end. Positions are in the space of the component's parent; the end mark
// is a child of the component's object, so it is kept relative to the start.

#include "Engine/Component.h"
#include "Engine/Transform.h"

namespace Tolvar {

class TwoPointLine;

class GuideLine : public Engine::Component {
public:
    static constexpr float LineDepth = 0.01f;

    // Authored parts; missing ones are made on Awake (an "End" child and a line on this object).
    void SetParts(Engine::Object* endMark, TwoPointLine* line);

    Engine::Vec2 StartPosition() const;
    // Moves the start; the end stays where it was.
    void SetStartPosition(Engine::Vec2 position);
    Engine::Vec2 EndPosition() const;
    void SetEndPosition(Engine::Vec2 position);
    float Offset() const { return _offset; }
    void SetOffset(float offset);

    // Redraws the line; hides it when the ends are closer than twice the offset.
    void UpdateLine();

    Engine::Object* EndMark() const { return _endPosition.Get(); }
    TwoPointLine* Line() const;

protected:
    void Awake() override;

private:
    Engine::ObjectHandle _endPosition;
    Engine::ComponentHandle<TwoPointLine> _line;
    float _offset = 0.0f;
};

}  // namespace Tolvar
