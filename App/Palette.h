/*
 * Colours parsed from hex strings into shared inline constants, so the ad panel and the title
 * screen draw with the same values and a change here reaches both.
 */
#pragma once
// The interface colours the app's screens share.

#include "Engine/Video/Canvas.h"

namespace Tolvar::Palette {

inline const Engine::Color Slate = Engine::Color::Hex("#2b2f3a");
inline const Engine::Color LightText = Engine::Color::Hex("#f4f1ea");
inline const Engine::Color Ink = Engine::Color::Hex("#1d1d24");
inline const Engine::Color AllyBlue = Engine::Color::Hex("#2e6bd6");
inline const Engine::Color NeutralBlue = Engine::Color::Hex("#3f7fd1");
inline const Engine::Color Steel = Engine::Color::Hex("#c9ccd4");
inline const Engine::Color ConfirmGreen = Engine::Color::Hex("#4caf50");

}  // namespace Tolvar::Palette
