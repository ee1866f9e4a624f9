#pragma once
// Registers the interface components with a world's component kinds, with their template fields:
//   RectTransform: "anchor" (a preset name or [minX, minY, maxX, maxY]), "pivot", "size",
//                  "pos" (the object's local position), "alpha", "clip"
//   UiCanvas:      "order"
//   Image:         "sprite", "color", "alpha", "fill" ("horizontal", "radial"), "fillAmount",
//                  "fillFromRight", "preserveAspect", "radius", "edge", "outline", "outlineWidth",
//                  "shadow", "raycast"
//   Label:         "text", "size", "minSize", "bold", "color", "alpha", "align", "valign", "wrap",
//                  "raycast"
//   Button:        "onClick", "target" (ref), "image" (ref), "interactable"
//   ScrollView:    "content" (ref), "horizontal", "vertical", "inertia", "decelerationRate"
//   InputField:    "text" (ref to a Label), "placeholder" (ref to a Label), "maxLength"
//   BackKey:       "onBack", "target" (ref)
// A node's "rect" object is shorthand for its RectTransform's fields.

#include "Engine/Template.h"

namespace Engine {

void RegisterUiKinds(ComponentKinds& kinds);

}  // namespace Engine
