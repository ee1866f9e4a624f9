/*
 * Keeps a guide's two ends and redraws its line whenever one of them or the gap changes. The start
 * is the object's own local position and the end is the mark's local position added to it, so
 * neither is stored twice. Awake fills in missing parts before the first draw.
 */
#include "Game/Battle/World/Aiming/GuideLine.h"

#include "Engine/Object.h"
#include "Engine/World.h"
#include "Game/Battle/World/Aiming/AimMath.h"
#include "Game/Battle/World/Aiming/AimVisuals.h"
#include "Runtime/Core/FloatUtils.h"

namespace Tolvar {

void GuideLine::SetParts(Engine::Object* endMark, TwoPointLine* line) {
    _endPosition = endMark ? endMark->Handle() : Engine::ObjectHandle{};
    _line = line ? line->HandleAs<TwoPointLine>() : Engine::ComponentHandle<TwoPointLine>{};
    if (IsAwake()) UpdateLine();
}

TwoPointLine* GuideLine::Line() const { return _line.Get(); }

void GuideLine::Awake() {
    // Authored parts are kept; only handles that resolve to nothing are filled.
    if (!_endPosition.Get()) _endPosition = GetWorld().CreateObject("End", &GetObject()).Handle();
    if (!_line.Get()) {
        TwoPointLine* line = GetComponent<TwoPointLine>();
        if (!line) line = &GetObject().AddComponent<TwoPointLine>();
        _line = line->HandleAs<TwoPointLine>();
    }
    UpdateLine();
}

Engine::Vec2 GuideLine::StartPosition() const { return GetObject().LocalPosition(); }

void GuideLine::SetStartPosition(Engine::Vec2 position) {
    // The end must be read before the move, because the mark is carried along with its parent.
    // Moving the start from (0, 0) to (2, 0) with the end at (5, 0) changes the mark's local
    // position from (5, 0) to (3, 0).
    const Engine::Vec2 end = EndPosition();
    GetObject().SetLocalPosition(position);
    if (Engine::Object* mark = _endPosition.Get()) mark->SetLocalPosition(end - position);
    UpdateLine();
}

Engine::Vec2 GuideLine::EndPosition() const {
    const Engine::Object* mark = _endPosition.Get();
    return (mark ? mark->LocalPosition() : Engine::Vec2{}) + StartPosition();
}

void GuideLine::SetEndPosition(Engine::Vec2 position) {
    if (Engine::Object* mark = _endPosition.Get()) mark->SetLocalPosition(position - StartPosition());
    UpdateLine();
}

void GuideLine::SetOffset(float offset) {
    if (Ovra::Approximately(_offset, offset)) return;
    _offset = offset;
    UpdateLine();
}

void GuideLine::UpdateLine() {
    TwoPointLine* line = _line.Get();
    if (!line) return;
    const Engine::Vec2 start = StartPosition();
    const Engine::Vec2 end = EndPosition();
    // Below this distance the two gaps would overlap and the line would run backwards. With offset
    // 1, ends 5 apart draw a line of length 3, while ends 1.5 apart draw nothing.
    if (Engine::Distance(start, end) < 2.0f * _offset) {
        line->Visible = false;
        return;
    }
    const Engine::Vec2 u = Aiming::UnitOrZero(end - start);
    line->Visible = true;
    line->Depth = LineDepth;
    line->SetPoints(start + u * _offset, end - u * _offset);
}

}  // namespace Tolvar
