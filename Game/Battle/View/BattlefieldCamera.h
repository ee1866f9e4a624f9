#pragma once
// The battle camera: a view of fixed width in world units that pans along the battlefield and
// never shows past its ends. Its bottom edge sits just below the lowest walking line, so the
// ground band fills the lower screen and the sky the rest.

#include "Engine/Video/Canvas.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class IConfigManager;

struct BattlefieldCamera {
    float mapWidth = 48.0f;    // the stat sheet's level width
    float viewWidth = 20.0f;   // world units across the screen
    float bottomY = -3.6f;     // world y at the bottom of the screen
    float focusX = 0.0f;       // wanted middle of the view; clamped to the pan range

    // The pan range of the middle of the view; a map narrower than the view keeps it at MinX.
    float MinX() const { return viewWidth / 2 - mapWidth / 2; }
    float MaxX() const { return mapWidth / 2 - viewWidth / 2; }
    float ClampedX() const;
    float ViewHeight() const;

    Engine::Camera2D Camera() const;

    // A view over the stat sheet's battlefield (its width; the bottom 0.8 below the lowest walking
    // line), at the player's end.
    static BattlefieldCamera ForStatSheet(const IConfigManager& config, float viewWidth = 20.0f);
    // The same battlefield framed from the left statue to the right one, with `margin` world units
    // to spare on each side.
    static BattlefieldCamera StatueToStatue(const IConfigManager& config, float margin = 2.5f);
};

// Where each side's statue stands on x: its home ((level width + 1.9) / 2 out from the middle)
// moved 8 towards the field.
float StatueX(const IConfigManager& config, Faction faction);

}  // namespace Tolvar
