#pragma once
// Hands a web or mail link to the desktop's opener (xdg-open). Only http, https and mailto
// links are passed on, as one argument and without a shell; without an opener the link is
// logged and nothing else happens.

#include <string>

namespace Engine {

// Answers whether the opener was started.
bool OpenUrl(const std::string& url);
// Whether a text is a link OpenUrl passes on.
bool IsOpenableUrl(const std::string& url);

}  // namespace Engine
