// The closing screen of an installation: the maker's contact lines in a frame.
#pragma once

namespace placo {

// Draws it and waits 4 seconds or until a key.
void ShowClosingScreen();

}  // namespace placo
